#pragma once

#include <QAbstractListModel>
#include <QCompleter>
#include <QStringList>

namespace pokori {

// The descriptions the description box offers, in the order given (the most
// used first), each with the text it is matched by: folded as find folds it,
// katakana as hiragana (foldForOffers).
class DescriptionOffersModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The role that holds the folded text.
    static constexpr int FoldedRole = Qt::UserRole + 1;

    explicit DescriptionOffersModel(const QStringList &descriptions, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QStringList m_descriptions;
    QStringList m_folded;
};

// A completer that matches what is typed, folded the same way, anywhere in
// the folded descriptions, and fills in the description as it is written.
class DescriptionCompleter : public QCompleter {
    Q_OBJECT

public:
    DescriptionCompleter(const QStringList &descriptions, QObject *parent = nullptr);

    QStringList splitPath(const QString &path) const override;
    QString pathFromIndex(const QModelIndex &index) const override;
};

} // namespace pokori
