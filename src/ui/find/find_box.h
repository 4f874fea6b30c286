#pragma once

#include "commands/ledger_find.h"

#include <QList>
#include <QScopedPointer>
#include <QWidget>

namespace Ui {
class FindBox;
}

namespace pokori {

class LedgerTable;

// The find box 検索: a small tool window beside the ledger, not modal. It
// finds rows of the ledger's table and asks for each found row to be
// selected; the ledger window does that as a click in the grid would. Enter
// finds the next row, Shift+Enter the previous one, Escape closes the box.
class FindBox : public QWidget {
    Q_OBJECT

public:
    FindBox(const LedgerTable &table, const LedgerFinder &finder, QWidget *owner);
    ~FindBox() override;

    // Shows the box beside `beside` (its first time), clear of the frames in
    // `taken` (the ledger's other open windows) where the screen has room,
    // and puts the focus in the text, all of it selected so that typing
    // replaces it.
    void showBox(QWidget *beside, const QList<QRect> &taken = {});

    FindQuery query() const;
    // Steps to the next (or previous) row that matches, from the table's
    // cursor on, wrapping at either end. False when nothing matches.
    bool findNext();
    bool findPrevious();

Q_SIGNALS:
    // A row was found: select it and scroll it into view.
    void rowFound(int row);
    // The box was closed (Escape, 閉じる or its close box).
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool step(bool forward);
    // The matches of the current query, worked out again when the query or
    // the table has changed.
    const QList<int> &matches() const;
    void forgetMatches();
    void showStatus(const QString &note = QString());
    void placeBeside(QWidget *beside, const QList<QRect> &taken);

    QScopedPointer<Ui::FindBox> m_ui;
    const LedgerTable &m_table;
    const LedgerFinder &m_finder;
    mutable QList<int> m_matches;
    mutable bool m_matchesKnown = false;
    bool m_placed = false;
};

} // namespace pokori
