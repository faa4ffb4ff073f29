#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace lumo {

class TIniStream;
class TOperand;

// Evaluates a compiled condition over the records of a metadata cache file straight from
// its bytes, without building the INI store: searching a collection then costs little
// more than reading its cache files. Gives the names of the matching pictures in the
// file's order, each after `prefix` (the folder, say), or nothing when the file is not in the plain form the
// program writes (sections sorted and unique, valid UTF-8, no lines outside sections); the caller then reads
// it with the INI store, which gives the same answer. Evaluation errors throw.
std::optional<QStringList> MatchingCacheRecords(QByteArrayView file, TOperand& condition,
                                                const QString& prefix = {});

// The same for a cache already read by the INI store: the matching "P_" sections in the
// store's order.
QStringList MatchingStoreRecords(const TIniStream& store, TOperand& condition, const QString& prefix = {});

} // namespace lumo
