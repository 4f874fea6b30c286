#pragma once

#include <QDate>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace Ui {
class LedgerStatusLine;
}

class QTimer;

namespace pokori {

class LedgerDocument;

// The line under the ledger window's buttons: the whole 内訳 of the cursor row
// (the grid's column shows a few characters of it), what is left of this
// month's budget (red once it is overspent), and whether the ledger holds
// entries that no file has. It follows every change of the document, and the
// calendar: a new day can be a new month.
class LedgerStatusLine : public QWidget {
    Q_OBJECT

public:
    explicit LedgerStatusLine(LedgerDocument &document, QWidget *parent = nullptr);
    ~LedgerStatusLine() override;

    // What the line shows, as the user would read it (empty when it shows nothing).
    QString detailText() const { return m_detail; }
    QString budgetText() const;
    bool showsOverspent() const { return m_overspent; }
    bool showsUnsaved() const;
    // The colour the budget is written in.
    QColor budgetColour() const;

    // Today's date as the line takes it (the system clock unless set; tests).
    void setClock(std::function<QDate()> today);
    // Looks at the clock again now: the budget is for the month of today.
    void checkDay();
    // Shows the document as it is now (otherwise a moment after a change).
    void refresh();

Q_SIGNALS:
    // After each refresh, with what it showed.
    void refreshed();
    // The balance reached a goal that was not yet said to be reached: said
    // once, remembered with the ledger.
    void goalReached(const QString &name, qint64 amount);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleRefresh();
    void showDetail();
    void showBudget();
    void checkGoals();

    QScopedPointer<Ui::LedgerStatusLine> m_ui;
    LedgerDocument &m_document;
    std::function<QDate()> m_today;
    QDate m_shownDay;
    QTimer *m_pending = nullptr;
    QTimer *m_dayCheck = nullptr;
    QString m_detail;
    bool m_overspent = false;
};

} // namespace pokori
