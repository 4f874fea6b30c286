// ﾌｧｲﾙ > CSVから読み込む as the user gives it, through the real ledger window
// and its real preview (読み込む pressed as soon as it shows), into an empty
// ledger: a 32,767-row CSV of a realistic ledger with the 費目 column, against
// the same import without any window (the file read, the guess, the read for
// the ledger, the posting) in the same loop. The preview reads the file once
// and the import posts that read.
#include "paired_timing.h"
#include "realistic_ledger.h"

#include "commands/csv_import.h"
#include "files/csv_import.h"
#include "files/ledger_csv.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 32767;

// The real window with its file dialog and its report answered at once.
class AnsweredWindow : public LedgerWindow {
public:
    QString csvPath;
    std::optional<QString> showCsvImportFileDialog() override { return csvPath; }
    MessageAnswer showMessage(const QString &text, const QString &, MessageIcon icon,
                              MessageButtons, DefaultButton) override
    {
        if (icon != MessageIcon::Information) {
            std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
            std::exit(1);
        }
        return MessageAnswer::Ok;
    }
};

// Presses 読み込む in the preview once it is shown.
void acceptThePreview()
{
    QTimer::singleShot(0, [] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *buttons = modal ? modal->findChild<QDialogButtonBox *>() : nullptr;
        if (!buttons) {
            acceptThePreview();
            return;
        }
        buttons->button(QDialogButtonBox::Ok)->click();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toLocal8Bit());
    QApplication app(argc, argv);
    prepareApplication(app);

    const QString csvPath = home.filePath(u"ledger.csv"_s);
    {
        LedgerTable ledger;
        setUpLedgerTable(ledger);
        bench::fillRealisticTable(ledger, Rows);
        if (!writeLedgerCsv(ledger, csvPath, CsvEncoding::Utf8WithBom, true).ok())
            return 1;
    }

    std::unique_ptr<AnsweredWindow> window;
    const bench::Step throughTheWindow{[&] {
                                           acceptThePreview();
                                           csvImportCommand(*window);
                                           QCoreApplication::processEvents();
                                           if (window->table().Rows() != Rows + 1)
                                               std::exit(1);
                                       },
                                       [&] {
                                           window = std::make_unique<AnsweredWindow>();
                                           window->csvPath = csvPath;
                                           window->showCentred();
                                           QCoreApplication::processEvents();
                                       },
                                       [&] { window.reset(); }};
    std::unique_ptr<LedgerTable> table;
    const bench::Step headless{
        [&] {
            const CsvFileRead file = readCsvFile(csvPath);
            const CsvImportGuess guess = guessCsvImport(file.bytes);
            const CsvImportRead read = readCsvForLedger(file.bytes, guess.settings, *table);
            if (postEntries(*table, csvEntriesToPost(read, guess.settings, *table)) !=
                EditResult::Done)
                std::exit(1);
        },
        [&] {
            table = std::make_unique<LedgerTable>();
            setUpLedgerTable(*table);
        },
        [&] { table.reset(); }};
    bench::reportTarget("CSV import, 32,767 rows, through the window", "the same import headless",
                        bench::interleave(throughTheWindow, headless, 9), 0);
    return 0;
}
