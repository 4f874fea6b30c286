#pragma once

#include "ledger/ledger_table.h"
#include "ui/ledger/ledger_grid_view.h"
#include "ui/ledger/ledger_window.h"

#include "ledger_samples.h"

#include <QAction>
#include <QApplication>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QtTest>

#include <memory>

// What the tests of the ledger window share: a window of its own for each
// test function, and its parts found by the names a user's script would use.
class LedgerWindowFixture {
protected:
    std::unique_ptr<pokori::LedgerWindow> window;

    // Makes the window with `rows` in its table, shows it where the program
    // shows it and waits until it is the active window.
    void showWindow(const QList<QStringList> &rows = {})
    {
        window = std::make_unique<pokori::LedgerWindow>();
        if (!rows.isEmpty())
            samples::appendRows(window->table(), rows);
        window->showCentred();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    pokori::LedgerTable &table() const { return window->table(); }
    pokori::LedgerGridView *grid() const
    {
        return window->findChild<pokori::LedgerGridView *>(QStringLiteral("MSFlexGrid1"));
    }
    QAction *action(const QString &name) const { return window->findChild<QAction *>(name); }
    QPushButton *button(const QString &name) const
    {
        return window->findChild<QPushButton *>(name);
    }
    // The descriptions of the data rows, top to bottom.
    QStringList details() const { return samples::details(window->table()); }
};
