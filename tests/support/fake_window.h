#pragma once

#include "commands/ledger_window_port.h"
#include "commands/messages.h"
#include "commands/recovery_commands.h"
#include "files/recovery_copies.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ledger_samples.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// A scripted stand-in for the ledger window: it records what the commands show
// and answers as the test tells it to. Like the real window it owns one table
// for its whole life; a reload empties that same table object.
class FakeWindow : public pokori::LedgerWindowPort {
public:
    struct Message {
        QString text;
        QString title;
        pokori::MessageIcon icon;
        pokori::MessageButtons buttons;
        pokori::DefaultButton defaultButton;
    };

    FakeWindow()
    {
        document().setBackupFolder(backups);
        document().setLockFolder(locks);
        document().setDataFolder(ledgerData);
        load();
    }

    // The caption as shown.
    QString caption() const { return shownCaption; }
    void setCaption(const QString &c) override { shownCaption = c; }
    QString FileName() const override { return fileName; }
    void SetFileName(const QString &p) override { fileName = p; }

    // Boxes with a choice take the next scripted answer; without one they are
    // closed, as Escape would: Cancel, or No where there is no Cancel.
    pokori::MessageAnswer showMessage(const QString &text, const QString &title,
                                      pokori::MessageIcon icon, pokori::MessageButtons buttons,
                                      pokori::DefaultButton defaultButton) override
    {
        messages.append({text, title, icon, buttons, defaultButton});
        if (buttons == pokori::MessageButtons::Ok)
            return pokori::MessageAnswer::Ok;
        if (answers.empty())
            return buttons == pokori::MessageButtons::YesNo ? pokori::MessageAnswer::No
                                                            : pokori::MessageAnswer::Cancel;
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }

    // Each scripted step is one press of the accept button (its values) or a
    // cancel (nothing). A refusal of the check is recorded like a message box,
    // and the dialog stays open: the next step finds the values as typed.
    std::optional<pokori::EntryValues>
    runEntryDialog(const std::optional<pokori::EntryDialogFill> &fill,
                   const pokori::EntryCheck &check) override
    {
        dialogFills.append(fill);
        std::optional<pokori::EntryDialogFill> shown = fill;
        for (;;) {
            if (dialogScript.empty())
                return std::nullopt;
            auto step = dialogScript.front();
            dialogScript.pop_front();
            const auto values = step(shown);
            if (!values || !check)
                return values;
            const auto refusal = check(*values);
            if (!refusal)
                return values;
            messages.append({refusal->text, pokori::msg::ErrorTitle, pokori::MessageIcon::Warning,
                             pokori::MessageButtons::Ok, pokori::DefaultButton::Default});
            refusedFields.append(refusal->field);
            shown = pokori::EntryDialogFill{values->date, values->income, values->amountText,
                                            values->description};
            refillsAfterRefusal.append(shown);
        }
    }

    std::optional<QString> showOpenDialog() override
    {
        openDialogStarts.append(fileName);
        return answerFileDialog(openAnswers);
    }
    std::optional<QString> showSaveDialog() override
    {
        saveDialogStarts.append(fileName);
        return answerFileDialog(saveAnswers);
    }

    std::optional<pokori::CsvExportChoice>
    showCsvExportDialog(const QString &suggestedPath) override
    {
        csvDialogStarts.append(suggestedPath);
        if (csvAnswers.empty() || csvAnswers.front().path.isEmpty()) {
            if (!csvAnswers.empty())
                csvAnswers.pop_front();
            return std::nullopt;
        }
        const pokori::CsvExportChoice a = csvAnswers.front();
        csvAnswers.pop_front();
        return a;
    }
    void fileOpenedOrSaved(const QString &path) override { usedFiles.append(path); }

    // The CSV import: the file dialog answers from csvImportAnswers (nothing
    // when empty); the preview records what it was shown and answers through
    // csvPreview (by default it accepts the guess), with csvPreviewRead as
    // the read it made (by default none: the command reads the file).
    std::optional<QString> showCsvImportFileDialog() override
    {
        ++csvImportDialogs;
        if (csvImportAnswers.empty())
            return std::nullopt;
        const auto a = csvImportAnswers.front();
        csvImportAnswers.pop_front();
        return a;
    }
    std::optional<pokori::CsvImportChoice>
    showCsvImportPreview(const QString &path, const QByteArray &bytes,
                         const pokori::CsvImportSettings &guess) override
    {
        csvPreviews.append({path, bytes, guess});
        const std::optional<pokori::CsvImportSettings> settings =
            csvPreview ? csvPreview(guess) : std::optional(guess);
        if (!settings)
            return std::nullopt;
        return pokori::CsvImportChoice{*settings, std::exchange(csvPreviewRead, std::nullopt)};
    }

    std::optional<QString> showOpenDialogIn(const QString &folder) override
    {
        openDialogFolders.append(folder);
        return answerFileDialog(openAnswers);
    }

    std::optional<QString> showBackupDialog(const QString &folder,
                                            const QString &currentFile) override
    {
        backupDialogs.append({folder, currentFile});
        if (openAnswers.empty())
            return std::nullopt;
        const auto a = openAnswers.front();
        openAnswers.pop_front();
        return a;
    }

    void scrollToCursor() override { scrolledTo.append(table().Row()); }

    // Keeps a recovery copy in folder. Where the real window gathers a
    // moment's changes into one write, this one writes after each, and waits.
    void enableRecovery(const QString &folder)
    {
        document().enableRecovery(folder, pokori::LedgerDocument::RecoveryTiming::Each);
        QObject::connect(&document(), &pokori::LedgerDocument::recoveryCopyWritten, &document(),
                         [this](const pokori::FileWriteResult &r) {
                             pokori::mdlEdit::recoveryCopyWritten(*this, r);
                         });
    }
    pokori::RecoveryCopy *recoveryCopy() { return document().recoveryCopy(); }

    void reload() override
    {
        ++reloads;
        load();
    }
    void endProgram() override { ++endCalls; }

    // Fills the table with data rows of (date, payment, deposit, detail, balance).
    void setRows(const QList<QStringList> &rows) { samples::appendRows(table(), rows); }
    QList<QStringList> rows() const { return samples::dataRows(document().table()); }

    QString shownCaption;
    QString fileName;
    QList<Message> messages;
    std::deque<pokori::MessageAnswer> answers;
    std::deque<std::function<std::optional<pokori::EntryValues>(
        const std::optional<pokori::EntryDialogFill> &)>>
        dialogScript;
    QList<std::optional<pokori::EntryDialogFill>> dialogFills;
    // The fields a refusal put the focus on, and what the dialog held then.
    QList<pokori::EntryField> refusedFields;
    QList<std::optional<pokori::EntryDialogFill>> refillsAfterRefusal;
    std::deque<std::optional<QString>> openAnswers, saveAnswers;
    QStringList openDialogStarts, saveDialogStarts, openDialogFolders;
    QList<QStringList> backupDialogs;               // (folder, current file) of each backup dialog
    std::deque<pokori::CsvExportChoice> csvAnswers; // an empty path cancels
    QStringList csvDialogStarts;
    QStringList usedFiles; // fileOpenedOrSaved, in order
    int csvImportDialogs = 0;
    std::deque<std::optional<QString>> csvImportAnswers;
    struct CsvPreview {
        QString path;
        QByteArray bytes;
        pokori::CsvImportSettings guess;
    };
    QList<CsvPreview> csvPreviews;
    std::function<std::optional<pokori::CsvImportSettings>(const pokori::CsvImportSettings &)>
        csvPreview;
    std::optional<pokori::CsvImportRead> csvPreviewRead;
    QList<int> scrolledTo; // the cursor row at each scroll into sight
    // A private folder for the backups of this window's saves.
    QTemporaryDir backupRoot;
    QString backups = backupRoot.filePath(QStringLiteral("backups"));
    // And for the marks of the files it has open.
    QString locks = backupRoot.filePath(QStringLiteral("locks"));
    // And for what it keeps about each ledger beside its rows.
    QString ledgerData = backupRoot.filePath(QStringLiteral("ledgers"));
    int reloads = 0;
    int endCalls = 0;

private:
    // Form_Load: the header row, the program title, no file name.
    void load()
    {
        document().reset();
        shownCaption = document().caption();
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
