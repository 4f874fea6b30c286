#include "files/ledger_file.h"

#include "files/count_field.h"
#include "files/cp932.h"
#include "files/ledger_fields.h"
#include "ledger/ledger_table.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace pokori {

namespace {

using namespace ledger_fields;
using RowCells = std::array<QString, LedgerTable::ColumnCount>;

QString withoutDoubleQuotes(const QString &cell)
{
    QString s = cell;
    // The format cannot hold a double quote: the full-width mark keeps the record readable.
    s.replace(QLatin1Char('"'), QChar(0xFF02));
    return s;
}

} // namespace

ReadResult ReadLedgerRecords(QIODevice &device, LedgerTable &table)
{
    Q_ASSERT(table.Rows() == 1);
    ReadResult result;
    ByteSource in(device);

    CountField count;
    const Field countField = readField(in, [&](QByteArrayView b) { count.feed(b); });
    if (in.failed()) {
        result.status = ReadResult::Status::CannotOpen;
        result.errorString = in.errorString();
        return result;
    }
    if (countField != Field::Read) {
        result.status = ReadResult::Status::Empty;
        return result;
    }
    const std::int64_t n = count.value();
    result.rowsAnnounced = static_cast<int>(std::clamp<std::int64_t>(
        n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max()) {
        result.status = ReadResult::Status::CountOutOfRange;
        return result;
    }

    // Room for every row the file can hold (a record takes at least five
    // bytes), so that the rows are built in place and handed over in one step.
    QList<RowCells> rows;
    const std::int64_t fits = device.isSequential() ? 1024 : device.size() / 5 + 1;
    rows.reserve(static_cast<qsizetype>(std::clamp<std::int64_t>(fits, 0, n)));
    FieldBytes field;
    in.setPendingField(&field);
    bool ended = false;
    for (int k = 1; k <= n; ++k) {
        RowCells &cells = rows.emplace_back();
        bool invalid = false;
        for (QString &cell : cells) {
            field.reset();
            if (readField(in, [&](QByteArrayView b) { field.add(b); }) != Field::Read) {
                ended = true;
                break;
            }
            cell = cp932::decode(field.bytes(), &invalid);
        }
        if (ended) {
            // Row k was inserted before its fields were read; it stays, empty.
            cells = RowCells{};
            break;
        }
        if (invalid && result.firstBadRow == 0)
            result.firstBadRow = k;
        ++result.rowsRead;
    }
    in.setPendingField(nullptr);
    if (in.failed()) {
        result = ReadResult{};
        result.status = ReadResult::Status::CannotOpen;
        result.errorString = in.errorString();
        return result;
    }

    table.appendRows(std::move(rows));
    if (ended)
        result.status = ReadResult::Status::EndedInsideRecord;
    else if (result.firstBadRow != 0)
        result.status = ReadResult::Status::NotCp932;
    return result;
}

ReadResult ReadLedgerRecords(const QString &path, LedgerTable &table)
{
    QFile file(path);
    // Read in chunks of our own: QFile's buffer would only add a copy.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        ReadResult result;
        result.status = ReadResult::Status::CannotOpen;
        result.errorString = file.errorString();
        return result;
    }
    return ReadLedgerRecords(file, table);
}

WriteResult encodeLedgerRecords(const LedgerTable &table, QByteArray &out)
{
    WriteResult result;
    const int n = table.Rows() - 1;
    out.clear();
    if (n > std::numeric_limits<qint16>::max()) {
        result.status = WriteResult::Status::WriteFailed;
        result.errorString = QStringLiteral("too many rows for a 16-bit count: %1").arg(n);
        return result;
    }
    out.append(QByteArray::number(n));
    out.append("\r\n");
    for (int k = 1; k <= n; ++k) {
        for (int c = 0; c < table.Cols(); ++c) {
            const QString &text = table.TextMatrix(k, c);
            out.append(c == 0 ? "\"" : ",\"");
            char32_t bad = 0;
            const bool ok = text.contains(QLatin1Char('"'))
                                ? cp932::append(withoutDoubleQuotes(text), out, &bad)
                                : cp932::append(text, out, &bad);
            if (!ok) {
                out.clear();
                result.status = WriteResult::Status::Unencodable;
                result.row = k;
                result.column = c;
                result.character = bad;
                return result;
            }
            out.append('"');
        }
        out.append("\r\n");
    }
    return result;
}

WriteResult WriteLedgerRecords(const LedgerTable &table, const QString &path)
{
    QByteArray bytes;
    WriteResult result = encodeLedgerRecords(table, bytes);
    if (!result.ok())
        return result;

    // The new content goes to a temporary file beside the old one and replaces
    // it only once it is complete. Unbuffered, so that a failing write shows in
    // write() and never first in the flush inside commit(), which would still
    // rename the cut-off file into place.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.status = WriteResult::Status::CannotOpen;
        result.errorString = file.errorString();
        return result;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        result.status = WriteResult::Status::WriteFailed;
        result.errorString = file.errorString();
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.status = WriteResult::Status::WriteFailed;
        result.errorString = file.errorString();
    }
    return result;
}

} // namespace pokori
