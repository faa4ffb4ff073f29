#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace lumo {

class TPictureDisplay;

// Keeps the display with the shown file, as the grid's cells keep with theirs: when another
// program rewrites or replaces the file (its size, time or file number differ from the file
// the pixels were decoded from), the picture is decoded again. A picture edited in memory is
// left as it is; storing it asks what to do with the changed file. Looks once a second on the
// user-interface thread (a stat of one file) and whenever asked.
class TShownFileWatch : public QObject {
    Q_OBJECT
public:
    explicit TShownFileWatch(TPictureDisplay& display, QObject* parent = nullptr);

    // Compares the shown file now; true when it changed and is being decoded again.
    bool Check();

signals:
    // The shown file changed on disk and its picture is decoded again.
    void ShownFileChanged(const QString& path);

private:
    TPictureDisplay& FDisplay;
    QTimer FTimer;
};

} // namespace lumo
