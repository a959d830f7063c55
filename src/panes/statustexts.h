#pragma once

#include <QString>

#include <functional>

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

// The texts of a ready camera from its cached values: value(id, fallback) gives the cached value
// of a camera message, or the fallback when there is none. Nothing here talks to a camera.
StatusTexts statusTextsOf(const std::function<int(int id, int fallback)>& value);
// A camera that is not ready shows no value it did not give now: "---" everywhere, with
// "Standby" in the format's place for a camera in standby.
StatusTexts statusTextsNone(bool standby);
