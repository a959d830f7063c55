#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vellsim {
class SimCamera;
}

// Wire bytes as "81 01 04 00 02 FF", the form every test compares.
QString wireHex(const uint8_t* bytes, size_t count);
QString wireHex(const std::vector<uint8_t>& bytes);
QString wireHex(const QByteArray& bytes);
// The bytes such a text stands for; an empty text gives none.
QByteArray wireBytes(const QString& hex);
// The packets the simulated camera received since its last clear, oldest first.
QStringList receivedHex(const vellsim::SimCamera& sim);
// The camera's next replies, each written as wire hex; an empty text answers nothing.
void repliesScript(vellsim::SimCamera& sim, const QStringList& replies);
