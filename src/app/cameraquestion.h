#pragma once

#include <QString>

class QWidget;

// The actions that change a live camera beyond an undo, each asked about first.
enum class CameraQuestion { SetDefault, FactoryDefault, Standby };

// Asks whether to go ahead with the action on the camera named (its name and slot); true only when
// the user chose to. A stray Return or Escape never goes ahead.
bool cameraQuestionAsk(QWidget* parent, CameraQuestion question, const QString& camera);
