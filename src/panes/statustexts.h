#pragma once

#include <QString>

#include <functional>
#include <optional>

// What the window's status line shows of the selected camera, one text per label.
struct StatusTexts {
    QString format;
    QString colorSpace;
    QString eptz;
    QString fstopGain;
    QString shutter;
    QString focus;
    QString zoom;
};

// The texts of a ready camera from its cached values: value(id) gives the cached value of a camera
// message, or nothing. A text whose value the camera has not given is "---". Nothing here talks
// to a camera.
StatusTexts statusTextsOf(const std::function<std::optional<int>(int id)>& value);
// A camera that is not ready shows no value it did not give now: "---" everywhere, with
// "Standby" in the format's place for a camera in standby.
StatusTexts statusTextsNone(bool standby);
