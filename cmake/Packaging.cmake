# The Debian package: `scripts/package` runs CPack on the plain build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellcontrol)
set(CPACK_PACKAGE_VENDOR KEZ)
set(CPACK_PACKAGE_CONTACT "KEZ <support@kez.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control program for VellCam cameras")
# Debian wants the long description in lines of under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "VellControl finds VellCam cameras on USB serial ports, keeps up to eight
of them in camera slots and drives them over VISCA: zoom, exposure, focus,
image settings, the electronic pan-tilt-zoom window and presets, from the
window, the keyboard or a USB joystick.
.
The package also brings vellcam-cli, which drives cameras from scripts,
vellcam-sim, a simulated camera for trying the program without hardware,
and a udev rule that lets the user at the seat open the receivers' serial
ports.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kez.com/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/dist/debian/postinst ${PROJECT_SOURCE_DIR}/dist/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
