/*
 * Shared helpers for the device tests. startSim builds a simulated camera on a pseudo-terminal and
 * starts it. simPort turns that camera's port path into a PortDescription that a DeviceInterface
 * can open. inquiryHex gives the whole packet expected on the wire for a message's inquiry.
 */
#include "simfixture.h"

#include <QMap>

std::unique_ptr<vellsim::SimCamera> startSim(vellsim::Options options) {
    auto sim = std::make_unique<vellsim::SimCamera>(std::move(options));
    std::string error;
    // When start fails it fills error, the warning carries it, and callers get nullptr, which they
    // check with QVERIFY.
    if (!sim->start(&error)) {
        qWarning("simulated camera did not start: %s", error.c_str());
        return nullptr;
    }
    return sim;
}

PortDescription simPort(const vellsim::SimCamera& sim) {
    return PortDescription::fromPath(QString::fromStdString(sim.portPath()));
}

QString inquiryHex(int id) {
    static const QMap<int, QString> inquiries = {
        {0, "7E 06 00"},  {1, "7E 06 20"},  {2, "04 06"},     {3, "04 47"},     {4, "04 4B"},
        {5, "04 39"},     {6, "04 48"},     {7, "04 38"},     {8, "04 24 72"},  {9, "04 24 60"},
        {10, "04 24 00"}, {11, "04 24 75"}, {14, "04 4A"},    {18, "04 00"},    {19, "04 34"},
        {20, "04 53"},    {21, "05 53"},    {22, "04 33"},    {23, "04 01"},    {24, "04 15"},
        {25, "04 66"},    {26, "04 61"},    {27, "7E 04 7D"}, {28, "04 35"},    {30, "04 4C"},
        {35, "04 75"},    {36, "04 22"},    {37, "05 08"},    {38, "05 68"},    {39, "04 59"},
        {40, "04 29"},    {43, "04 43"},    {44, "04 44"},    {45, "04 68"},    {46, "04 5B"},
        {47, "05 5B"},    {48, "04 1E"},    {49, "04 4D"},    {50, "04 23 00"}, {51, "04 23 01"},
        {52, "04 23 02"}, {53, "04 3E"},    {54, "04 4E"},
    };
    // value() yields an empty QString for ids absent from the map, such as 12 or 29, so those get
    // an empty result rather than a bare head and end. For example, id 3 gives "81 09 04 47 FF".
    const QString message = inquiries.value(id);
    return message.isEmpty() ? QString()
                             : QStringLiteral("81 09 ") + message + QStringLiteral(" FF");
}
