/*
 * Checks two things PaneBase gives every pane. paneResync asks for a refresh only on ResyncAll,
 * and paneSetup leaves a pane with zero contents margins and a translucent background.
 * RecordingPane overrides paneRefresh to log each useCache flag, and the first test compares that
 * log with its table. The second test runs paneSetup on three concrete panes inside one host
 * widget.
 */
#include <QTest>

#include "panes/panebase.h"
#include "panes/panecamera.h"
#include "panes/paneeptz.h"
#include "panes/panesettings.h"

namespace {

// Records the refreshes the base asks for.
class RecordingPane : public PaneBase {
public:
    RecordingPane() : PaneBase(nullptr, nullptr) {}
    void paneRefresh(bool useCache) override { refreshes << useCache; }
    QList<bool> refreshes;
};

}  // namespace

class TestPaneBase : public QObject {
    Q_OBJECT

private slots:
    void resyncRefreshesOnlyForAll_data();
    void resyncRefreshesOnlyForAll();
    void setupGivesTransparentEdgelessPanes();
};

void TestPaneBase::resyncRefreshesOnlyForAll_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<bool>>("refreshes");
    // ResyncAll must ask for exactly one refresh, with useCache false.
    QTest::newRow("all") << int(ResyncAll) << QList<bool>{false};
    for (int type = ResyncEptz; type <= ResyncFocus; ++type) {
        QTest::addRow("type %d", type) << type << QList<bool>{};
    }
}

void TestPaneBase::resyncRefreshesOnlyForAll() {
    QFETCH(int, type);
    QFETCH(QList<bool>, refreshes);
    RecordingPane pane;
    pane.paneResync(ResyncType(type));
    QCOMPARE(pane.refreshes, refreshes);
}

void TestPaneBase::setupGivesTransparentEdgelessPanes() {
    QWidget box;
    const QList<PaneBase*> panes = {new PaneCamera(nullptr, &box), new PaneEptz(nullptr, &box),
                                    new PaneSettings(nullptr, &box)};
    for (PaneBase* pane : panes) {
        // The margins are made non-zero first, so paneSetup must clear them rather than find them
        // empty.
        pane->setContentsMargins(3, 3, 3, 3);
        pane->paneSetup();
        QCOMPARE(pane->contentsMargins(), QMargins());
        QVERIFY(pane->testAttribute(Qt::WA_TranslucentBackground));
    }
}

QTEST_MAIN(TestPaneBase)
#include "tst_panebase.moc"
