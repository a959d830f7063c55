# vell_add_test(NAME n SOURCES s... LIBS l... LABELS l... [TIMEOUT secs])
# Builds one Qt Test executable and registers it with CTest. Widget tests run offscreen and every
# test gets a private settings store and serial lock directory, so no test reads or writes the
# user's configuration or the system's port locks.
function(vell_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt5::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(lock_dir ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.lock)
  file(MAKE_DIRECTORY ${lock_dir})
  # Tests given longer start first when they run side by side.
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    COST ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.config;XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}.data;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;VELL_LOCK_DIR=${lock_dir}")
endfunction()
