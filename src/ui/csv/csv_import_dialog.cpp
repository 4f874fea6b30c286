#include "ui/csv/csv_import_dialog.h"

#include "ui_csv_import_dialog.h"

#include "commands/csv_import.h"
#include "ledger/posting.h"
#include "ui/common/file_dialog.h"
#include "ui/common/settings.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>

#include <array>
#include <utility>

namespace pokori {

namespace {

const QString FileTitle = QStringLiteral("CSVから読み込む");
const QString CsvFilter = QStringLiteral("CSVファイル (*.csv *.CSV *.txt *.TXT)");
const QString AllFilter = QStringLiteral("すべてのファイル (*)");

const QString FileText = QStringLiteral("ファイル: %1");
// %1: the dialog's title, %2: the file's name.
const QString TitleWithFile = QStringLiteral("%1 - %2");
const QString NoColumn = QStringLiteral("（なし）");
// %1: the column's number, %2: its name or first cell.
const QString ColumnItem = QStringLiteral("%1列目：%2");
const QString ColumnItemBare = QStringLiteral("%1列目");
const QStringList PreviewHeader{QStringLiteral("行"),       QStringLiteral("日付"),
                                QStringLiteral("支払金額"), QStringLiteral("入金金額"),
                                QStringLiteral("内訳"),     QStringLiteral("読み込まない理由")};
// %1: rows read, %2: rows left out.
const QString SummaryText =
    QStringLiteral("%1 行を読み込みます。読み込まない行は %2 行です（理由は表の右端）。");
const QString NeedColumns = QStringLiteral(
    "日付の列と、金額の列（支払金額・入金金額、または符号付きの金額）を選んでください。");
const QString NothingReadable = QStringLiteral("読み込める行がありません。");
// %1: the column, %2: the text.
const QString AccessibleCell = QStringLiteral("%1：%2");
const QString EmptyCell = QStringLiteral("空欄");
const QString AcceptText = QStringLiteral("読み込む");
const QString CancelText = QStringLiteral("キャンセル");

QString shortened(const QString &text)
{
    constexpr qsizetype Shown = 16;
    QString one = text.simplified();
    return one.size() > Shown ? one.left(Shown) + u'…' : one;
}

int columnOf(const QComboBox *box) { return box->currentData().toInt(); }

void chooseColumn(QComboBox *box, int column)
{
    const int index = box->findData(column);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

// A cell of the preview, read out with its column's name (an empty one too).
QTableWidgetItem *cellItem(const QString &column, const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setData(Qt::AccessibleTextRole,
                  AccessibleCell.arg(column, text.isEmpty() ? EmptyCell : text));
    return item;
}

} // namespace

CsvImportDialog::CsvImportDialog(const QString &path, const QByteArray &bytes,
                                 const CsvImportSettings &guess, QWidget *parent)
    : QDialog(parent), m_ui(new Ui::CsvImportDialog), m_bytes(bytes)
{
    m_ui->setupUi(this);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(AcceptText);
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(CancelText);
    // The file's name in the title tells the preview from the file dialog.
    setWindowTitle(TitleWithFile.arg(windowTitle(), QFileInfo(path).fileName()));
    m_ui->fileLabel->setText(FileText.arg(QFileInfo(path).fileName()));
    m_ui->fileLabel->setToolTip(path);
    m_ui->previewLabel->setText(m_ui->previewLabel->text().arg(PreviewRows));

    m_ui->encoding->addItem(QStringLiteral("UTF-8"), int(CsvTextEncoding::Utf8));
    m_ui->encoding->addItem(QStringLiteral("Shift_JIS（CP932）"), int(CsvTextEncoding::Cp932));
    m_ui->separator->addItem(QStringLiteral("カンマ（,）"), int(CsvSeparator::Comma));
    m_ui->separator->addItem(QStringLiteral("セミコロン（;）"), int(CsvSeparator::Semicolon));
    m_ui->separator->addItem(QStringLiteral("タブ"), int(CsvSeparator::Tab));
    m_ui->encoding->setCurrentIndex(m_ui->encoding->findData(int(guess.encoding)));
    m_ui->separator->setCurrentIndex(m_ui->separator->findData(int(guess.separator)));
    m_ui->header->setChecked(guess.header);

    m_ui->preview->setColumnCount(int(PreviewHeader.size()));
    m_ui->preview->setHorizontalHeaderLabels(PreviewHeader);
    m_ui->preview->horizontalHeader()->setStretchLastSection(true);
    m_ui->preview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    m_columns = guess.columns;
    reread();
    showRows();

    connect(m_ui->encoding, &QComboBox::currentIndexChanged, this, [this] {
        reread();
        showRows();
    });
    connect(m_ui->separator, &QComboBox::currentIndexChanged, this, [this] {
        reread();
        showRows();
    });
    connect(m_ui->header, &QCheckBox::toggled, this, [this] {
        nameColumns();
        showRows();
    });
    for (QComboBox *box : {m_ui->dateColumn, m_ui->paymentColumn, m_ui->depositColumn,
                           m_ui->signedColumn, m_ui->descriptionColumn})
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { columnChosen(box); });
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CsvImportDialog::~CsvImportDialog() = default;

CsvImportSettings CsvImportDialog::settings() const
{
    CsvImportSettings s;
    s.encoding = static_cast<CsvTextEncoding>(m_ui->encoding->currentData().toInt());
    s.separator = static_cast<CsvSeparator>(m_ui->separator->currentData().toInt());
    s.header = m_ui->header->isChecked();
    s.columns.date = columnOf(m_ui->dateColumn);
    s.columns.payment = columnOf(m_ui->paymentColumn);
    s.columns.deposit = columnOf(m_ui->depositColumn);
    s.columns.signedAmount = columnOf(m_ui->signedColumn);
    s.columns.description = columnOf(m_ui->descriptionColumn);
    return s;
}

void CsvImportDialog::reread()
{
    const CsvImportSettings s = settings();
    m_records.clear();
    m_refusal = CsvRefusal::None;
    m_refusalLine = 0;
    const std::optional<QString> text = decodeCsvText(m_bytes, s.encoding);
    if (!text) {
        m_refusal = CsvRefusal::NoEncoding;
    } else {
        CsvRecords parsed = parseCsvRecords(*text, s.separator);
        if (parsed.status == CsvRecords::Status::UnclosedQuote)
            m_refusal = CsvRefusal::UnclosedQuote;
        else if (parsed.status == CsvRecords::Status::CellTooLong)
            m_refusal = CsvRefusal::CellTooLong;
        m_refusalLine = parsed.line;
        m_records = std::move(parsed.records);
    }
    nameColumns();
}

void CsvImportDialog::nameColumns()
{
    constexpr qsizetype Sample = 50;
    qsizetype width = 0;
    for (qsizetype i = 0; i < m_records.size() && i < Sample; ++i)
        width = std::max(width, m_records.at(i).cells.size());
    const QStringList names = m_records.isEmpty() ? QStringList() : m_records.first().cells;
    const std::array<std::pair<QComboBox *, int>, 5> boxes{{
        {m_ui->dateColumn, m_columns.date},
        {m_ui->paymentColumn, m_columns.payment},
        {m_ui->depositColumn, m_columns.deposit},
        {m_ui->signedColumn, m_columns.signedAmount},
        {m_ui->descriptionColumn, m_columns.description},
    }};
    for (const auto &[box, chosen] : boxes) {
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(NoColumn, -1);
        for (int c = 0; c < width; ++c) {
            const QString name = shortened(names.value(c));
            box->addItem(
                name.isEmpty() ? ColumnItemBare.arg(c + 1) : ColumnItem.arg(c + 1).arg(name), c);
        }
        chooseColumn(box, chosen);
    }
}

void CsvImportDialog::columnChosen(QComboBox *box)
{
    if (columnOf(box) >= 0) {
        const auto clear = [](QComboBox *other) {
            const QSignalBlocker quiet(other);
            other->setCurrentIndex(0);
        };
        if (box == m_ui->signedColumn) {
            clear(m_ui->paymentColumn);
            clear(m_ui->depositColumn);
        } else if (box == m_ui->paymentColumn || box == m_ui->depositColumn) {
            clear(m_ui->signedColumn);
        }
    }
    // Kept through a change of encoding or separator, which may take the
    // columns away for a while.
    m_columns = settings().columns;
    showRows();
}

void CsvImportDialog::showRows()
{
    const CsvImportSettings s = settings();
    QTableWidget *table = m_ui->preview;
    table->setRowCount(0);
    QPushButton *ok = m_ui->buttons->button(QDialogButtonBox::Ok);
    if (m_refusal != CsvRefusal::None) {
        m_ui->summary->setText(csvRefusalText(m_refusal, m_refusalLine));
        ok->setEnabled(false);
        return;
    }
    if (!s.columns.usable()) {
        m_ui->summary->setText(NeedColumns);
        ok->setEnabled(false);
        return;
    }
    qsizetype read = 0, skipped = 0;
    for (qsizetype i = s.header ? 1 : 0; i < m_records.size(); ++i) {
        const CsvRow row = readCsvRow(m_records.at(i), s.columns);
        row.entry ? ++read : ++skipped;
        const int r = table->rowCount();
        if (r >= PreviewRows)
            continue;
        QStringList texts(PreviewHeader.size());
        texts[0] = QString::number(row.line);
        if (row.entry) {
            const EntryValues &e = *row.entry;
            texts[1] = dateText(e.date);
            texts[e.income ? 3 : 2] = e.amountText;
            texts[4] = e.description;
        } else {
            texts[5] = csvSkipText(row);
        }
        table->insertRow(r);
        for (int c = 0; c < texts.size(); ++c)
            table->setItem(r, c, cellItem(PreviewHeader.at(c), texts.at(c)));
    }
    table->resizeColumnsToContents();
    m_ui->summary->setText(read > 0 ? SummaryText.arg(read).arg(skipped) : NothingReadable);
    ok->setEnabled(read > 0);
}

std::optional<QString> runCsvImportFileDialog(QWidget *parent)
{
    Settings &settings = Settings::instance();
    FileDialogRequest request;
    request.title = FileTitle;
    request.objectName = QStringLiteral("CsvImportFileDialog");
    request.acceptMode = QFileDialog::AcceptOpen;
    request.fileMode = QFileDialog::ExistingFile;
    request.nameFilters = {CsvFilter, AllFilter};
    const QString folder = settings.csvImportFolder();
    request.startFolder = folder.isEmpty() ? settings.csvFolder() : folder;
    const auto answer = runFileDialog(parent, request);
    if (!answer)
        return std::nullopt;
    settings.setCsvImportFolder(QFileInfo(answer->path).absolutePath());
    return answer->path;
}

std::optional<CsvImportSettings> runCsvImportDialog(QWidget *parent, const QString &path,
                                                    const QByteArray &bytes,
                                                    const CsvImportSettings &guess)
{
    CsvImportDialog dialog(path, bytes, guess, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}

} // namespace pokori
