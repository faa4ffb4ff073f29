/*
 * Reads each listed file's orientation tag and counts the tags for which TurnForOrientationTag
 * asks a turn. It also supplies the German texts the caller shows either when no picture needs
 * turning or before turning `count` pictures. The count decides between the singular and plural
 * wording.
 */
#include "edit/CameraTurns.h"

#include "edit/Orientation.h"
#include "metadata/ExifFile.h"

namespace lumo {

std::vector<int> ReadOrientationTags(const QStringList& files) {
    std::vector<int> tags;
    // One tag per file, so the vector's indices match the list's.
    tags.reserve(std::size_t(files.size()));
    for (const QString& file : files)
        tags.push_back(ReadOrientation(file));
    return tags;
}

int CountCameraTurns(const std::vector<int>& tags) {
    int n = 0;
    for (int tag : tags)
        if (TurnForOrientationTag(tag))
            ++n;
    return n;
}

QString NoCameraTurnsText() {
    return QStringLiteral("Keines der Bilder in dieser Liste wurde im Fotoapparat gedreht dargestellt.");
}

QString CameraTurnsQuestion(int count) {
    if (count == 1)
        return QStringLiteral("Soll das eine Bild, das auf dem Fotoapparat\randers gedreht erscheint als "
                              "hier, nun gedreht werden?");
    return QStringLiteral("Sollen die ") + QString::number(count) +
           QStringLiteral(" Bilder, die auf dem Fotoapparat\randers gedreht erscheinen als hier, nun gedreht "
                          "werden?");
}

} // namespace lumo
