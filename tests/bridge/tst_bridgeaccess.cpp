/*
 * Checks BridgeAccess, which is built from a listen address and an allow list. problem() stays
 * empty only when the bridge may listen, and admits() decides each peer. A table-driven test
 * covers the rules, and a second test counts refusal log lines captured by LogCapture.
 */
#include "bridge/bridgeaccess.h"
#include "logcapture.h"

#include <QTest>

class TestBridgeAccess : public QObject {
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void refusalLoggedOncePerAddress();
};

void TestBridgeAccess::rules_data() {
    QTest::addColumn<QString>("listen");
    QTest::addColumn<QStringList>("allow");
    QTest::addColumn<bool>("listens");
    QTest::addColumn<QStringList>("admitted");
    QTest::addColumn<QStringList>("refused");
    // Listening on loopback needs no list, and both the IPv4 and the IPv6 loopback peer are
    // admitted.
    QTest::newRow("this machine only")
        << "127.0.0.1" << QStringList() << true << QStringList{"127.0.0.1", "::1"}
        << QStringList{"192.168.1.5"};
    // Listening beyond this machine with an empty list is a problem, so the row checks no peers.
    QTest::newRow("beyond this machine without a list")
        << "0.0.0.0" << QStringList() << false << QStringList() << QStringList();
    // The leading space is tolerated and the empty entry is skipped without a problem. The /24
    // also admits its IPv4-mapped IPv6 form, and loopback stays admitted though it is not listed.
    QTest::newRow("addresses and a subnet")
        << "0.0.0.0" << QStringList{" 10.0.0.7", "192.168.1.0/24", ""} << true
        << QStringList{"10.0.0.7", "192.168.1.9", "::ffff:192.168.1.9", "127.0.0.1"}
        << QStringList{"10.0.0.8", "192.168.2.9"};
    // One entry that parses as no address turns the whole configuration into a problem, even next
    // to a valid one.
    QTest::newRow("an entry that is no address")
        << "0.0.0.0" << QStringList{"10.0.0.7", "camera-desk"} << false << QStringList()
        << QStringList();
    QTest::newRow("a listen address that is no address")
        << "studio" << QStringList{"10.0.0.7"} << false << QStringList() << QStringList();
}

void TestBridgeAccess::rules() {
    QFETCH(QString, listen);
    QFETCH(QStringList, allow);
    QFETCH(bool, listens);
    QFETCH(QStringList, admitted);
    QFETCH(QStringList, refused);
    BridgeAccess access(QHostAddress(listen), allow);
    QCOMPARE(access.problem().isEmpty(), listens);
    for (const QString& peer : admitted)
        QVERIFY2(access.admits(QHostAddress(peer)), qPrintable(peer));
    for (const QString& peer : refused)
        QVERIFY2(!access.admits(QHostAddress(peer)), qPrintable(peer));
}

void TestBridgeAccess::refusalLoggedOncePerAddress() {
    LogCapture log;
    BridgeAccess access(QHostAddress(QStringLiteral("0.0.0.0")), {QStringLiteral("10.0.0.7")});
    // Six refusals from two addresses must leave two log lines, one for each refused address.
    for (int k = 0; k < 3; ++k) {
        QVERIFY(!access.admits(QHostAddress(QStringLiteral("10.0.0.8"))));
        QVERIFY(!access.admits(QHostAddress(QStringLiteral("10.0.0.9"))));
    }
    QCOMPARE(log.matching({QStringLiteral("not in \"bridge/allow\"")}).size(), 2);
}

QTEST_GUILESS_MAIN(TestBridgeAccess)
#include "tst_bridgeaccess.moc"
