#pragma once

#include "ledger/ledger_table.h"
#include "ledger/ledger_window.h"
#include "ledger/posting.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// A scripted stand-in for the ledger window: it records what the commands show
// and answers as the test tells it to.
class FakeWindow : public pokori::LedgerWindow {
public:
    struct Message {
        QString text;
        QString title;
        pokori::MessageIcon icon;
        pokori::MessageButtons buttons;
    };

    FakeWindow() { reset(); }

    pokori::LedgerTable &Table() override { return *table; }
    QString Caption() const override { return caption; }
    void SetCaption(const QString &c) override { caption = c; }
    QString FileName() const override { return fileName; }
    void SetFileName(const QString &p) override { fileName = p; }

    pokori::MessageAnswer ShowMessage(const QString &text, const QString &title,
                                      pokori::MessageIcon icon,
                                      pokori::MessageButtons buttons) override
    {
        messages.append({text, title, icon, buttons});
        if (buttons == pokori::MessageButtons::Ok)
            return pokori::MessageAnswer::Ok;
        if (answers.empty())
            return pokori::MessageAnswer::Cancel;
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }

    std::optional<pokori::EntryValues>
    RunEntryDialog(const std::optional<pokori::EntryDialogFill> &fill) override
    {
        dialogFills.append(fill);
        if (dialogScript.empty())
            return std::nullopt;
        auto step = dialogScript.front();
        dialogScript.pop_front();
        return step(fill);
    }

    std::optional<QString> ShowOpenDialog() override
    {
        openDialogStarts.append(fileName);
        return answerFileDialog(openAnswers);
    }
    std::optional<QString> ShowSaveDialog() override
    {
        saveDialogStarts.append(fileName);
        return answerFileDialog(saveAnswers);
    }

    void Reload() override
    {
        ++reloads;
        reset();
    }
    void EndProgram() override { ++endCalls; }

    // Fills the table with data rows of (date, payment, deposit, detail, balance).
    void setRows(const QList<QStringList> &rows)
    {
        for (const QStringList &cells : rows) {
            const int r = table->Rows();
            table->AddItem(cells.value(0), r);
            for (int c = 1; c < 5; ++c)
                table->SetTextMatrix(r, c, cells.value(c));
        }
    }
    QList<QStringList> rows() const
    {
        QList<QStringList> out;
        for (int r = 1; r < table->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells.append(table->TextMatrix(r, c));
            out.append(cells);
        }
        return out;
    }

    std::unique_ptr<pokori::LedgerTable> table;
    QString caption;
    QString fileName;
    QList<Message> messages;
    std::deque<pokori::MessageAnswer> answers;
    std::deque<std::function<std::optional<pokori::EntryValues>(
        const std::optional<pokori::EntryDialogFill> &)>>
        dialogScript;
    QList<std::optional<pokori::EntryDialogFill>> dialogFills;
    std::deque<std::optional<QString>> openAnswers, saveAnswers;
    QStringList openDialogStarts, saveDialogStarts;
    int reloads = 0;
    int endCalls = 0;

private:
    void reset()
    {
        table = std::make_unique<pokori::LedgerTable>();
        DataRowCount = pokori::SetUpLedgerTable(*table);
        caption = pokori::ProgramTitle();
        fileName.clear();
    }

    std::optional<QString> answerFileDialog(std::deque<std::optional<QString>> &script)
    {
        if (script.empty())
            return std::nullopt;
        auto a = script.front();
        script.pop_front();
        if (a)
            fileName = *a;
        return a;
    }
};
