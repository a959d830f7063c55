#pragma once

#include <cstddef>

// The camera's output video formats, one row each in code order: the code the camera takes, the
// text the status line shows (another one while ePTZ is on, when the camera sends its HD window
// instead of the UHD frame), and the text of the Output page's list, where the format is offered
// at the place listOrder gives (-1: not offered).
struct VideoFormat {
    int code;
    const char* statusText;
    const char* eptzStatusText;
    const char* choiceText;
    int listOrder;
    // A UHD frame, which the ePTZ window moves in.
    bool uhd;
};

inline constexpr VideoFormat videoFormats[] = {
    {1, "1080i29.97", nullptr, "1920x1080 29.97i", 4, false},
    {4, "1080i25", nullptr, "1920x1080 25i", 5, false},
    {6, "1080p29.97", nullptr, nullptr, -1, false},
    {8, "1080p25", nullptr, nullptr, -1, false},
    {9, "720p59.94", nullptr, "1280x720 59.94p", 6, false},
    {12, "720p50", nullptr, "1280x720 50p", 7, false},
    {19, "1080p59.94", nullptr, "1920x1080 59.94p", 2, false},
    {20, "1080p50", nullptr, "1920x1080 50p", 3, false},
    {27, "NTSC", nullptr, "720x480 59.94p", 8, false},
    {28, "PAL", nullptr, "720x576 50p", 9, false},
    {29, "UHDp29.97", "1080p59.94", "3840x2160 29.97p", 0, true},
    {30, "UHDp25", "1080p50", "3840x2160 25p", 1, true},
};

// The row of a code; null for a code the camera does not have.
constexpr const VideoFormat* videoFormatOf(int code) {
    for (const VideoFormat& format : videoFormats) {
        if (format.code == code)
            return &format;
    }
    return nullptr;
}

constexpr bool videoFormatIsUhd(int code) {
    const VideoFormat* format = videoFormatOf(code);
    return format && format->uhd;
}
