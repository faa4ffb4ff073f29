#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace lumo {

// "Alle drehen wie in Kamera": the pictures whose orientation tag asks for a turn.

// The orientation tag of each file, in order (0 for files that are missing or no JPEG).
std::vector<int> ReadOrientationTags(const QStringList& files);
// How many of the tags ask for a turn: 3, 6 and 8.
int CountCameraTurns(const std::vector<int>& tags);

// "Keines der Bilder in dieser Liste wurde im Fotoapparat gedreht dargestellt."
QString NoCameraTurnsText();
// The question before turning `count` (at least 1) pictures.
QString CameraTurnsQuestion(int count);

} // namespace lumo
