#include "ui/entry/description_offers.h"

#include "commands/text_folding.h"

namespace pokori {

DescriptionOffersModel::DescriptionOffersModel(const QStringList &descriptions, QObject *parent)
    : QAbstractListModel(parent), m_descriptions(descriptions)
{
    m_folded.reserve(descriptions.size());
    for (const QString &description : descriptions)
        m_folded.append(foldForOffers(description));
}

int DescriptionOffersModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_descriptions.size());
}

QVariant DescriptionOffersModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_descriptions.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_descriptions.at(index.row());
    case FoldedRole:
        return m_folded.at(index.row());
    default:
        return {};
    }
}

DescriptionCompleter::DescriptionCompleter(const QStringList &descriptions, QObject *parent)
    : QCompleter(parent)
{
    setModel(new DescriptionOffersModel(descriptions, this));
    setCompletionRole(DescriptionOffersModel::FoldedRole);
    // In the model's order, the most used first; also where the typed text
    // is inside a description (ジュ offers 自販機のジュース). Both sides are
    // folded already.
    setModelSorting(QCompleter::UnsortedModel);
    setFilterMode(Qt::MatchContains);
    setCaseSensitivity(Qt::CaseSensitive);
}

QStringList DescriptionCompleter::splitPath(const QString &path) const
{
    return {foldForOffers(path)};
}

QString DescriptionCompleter::pathFromIndex(const QModelIndex &index) const
{
    // The description as the ledger holds it, not its folded form.
    return index.data(Qt::EditRole).toString();
}

} // namespace pokori
