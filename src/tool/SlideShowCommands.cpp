// brimlo-tool soundlist and transition: the background sound's titles as the program reads
// them, and a frame of a picture change mixed by a transition.
#include "common/FileNames.h"
#include "imaging/PictureDecoder.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"
#include "view/SoundList.h"
#include "view/Transition.h"

#include <QPainter>
#include <QRegularExpression>

namespace lumo::tool {

namespace {

// The transitions by their menu captions and by their numbers as the setting stores them.
const struct {
    TTransi transi;
    const char* caption;
} kTransis[] = {
    {tr_none, "hart"},           {tr_soft, "weich"},        {tr_outH, "horizontal öffnen"},
    {tr_outV, "verikal öffnen"}, {tr_out, "aus der Mitte"}, {tr_down, "von oben"},
    {tr_up, "von unten"},
};

std::optional<TTransi> ParseTransi(const QString& text) {
    bool number = false;
    const int n = text.toInt(&number);
    if (number)
        return n >= tr_none && n <= tr_out ? std::optional<TTransi>(TTransi(n)) : std::nullopt;
    for (const auto& t : kTransis)
        if (text.compare(QString::fromUtf8(t.caption), Qt::CaseInsensitive) == 0)
            return t.transi;
    return std::nullopt;
}

QString CaptionOf(TTransi transi) {
    for (const auto& t : kTransis)
        if (t.transi == transi)
            return QString::fromUtf8(t.caption);
    return {};
}

int RunSoundList(const QStringList& raw) {
    const TToolArgs args(raw, {QStringLiteral("base"), QStringLiteral("album"), QStringLiteral("play")}, {});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().size() != 1)
        return UsageError(QStringLiteral("Genau ein Ordner erwartet."));
    const QString folder = IncludeTrailingSeparator(args.positional().front());
    int play = 0;
    if (const auto p = args.value(QStringLiteral("play"))) {
        bool ok = false;
        play = p->toInt(&ok);
        if (!ok || play < 0)
            return UsageError(QStringLiteral("--play erwartet eine Anzahl von Titeln."));
    }
    TSoundList list;
    list.SetSoundBaseDir(args.value(QStringLiteral("base")).value_or(QString()));
    if (const auto album = args.value(QStringLiteral("album")))
        list.SetFileNameGlobal(IncludeTrailingSeparator(*album) + QStringLiteral("bgsound.txt"));
    list.setFileNameLocal(folder + QStringLiteral("bgsound.txt"));
    // Number, L (the folder's) or G (the album folder's), the entry, and whether it plays.
    for (int i = 0; i < list.Count(); ++i) {
        const QString marked = list.getFileNames(i, true);
        const QString entry = marked.chopped(1);
        PrintLine(QStringLiteral("%1\t%2\t%3\t%4")
                      .arg(i)
                      .arg(marked.right(1), entry,
                           TSoundList::SoundFilePath(entry).isEmpty() ? QStringLiteral("fehlt")
                                                                      : QStringLiteral("vorhanden")));
    }
    // The titles a show starting in this folder plays, one after the other.
    if (play > 0) {
        list.FirstSong();
        for (int i = 0; i < play; ++i) {
            const QString title = list.NextSoundFileName(i > 0);
            if (title.isEmpty()) {
                PrintError(QStringLiteral("Kein Titel abspielbar."));
                return kExitFailed;
            }
            PrintLine(QStringLiteral("spielt\t%1\t%2").arg(list.SongNr()).arg(title));
        }
    }
    return kExitOk;
}

// The picture fitted into the screen, centred on black, as a 32-bit screen buffer.
std::optional<QImage> Screen(const QString& file, const QSize& screen) {
    TDisplayDecodeOptions options;
    options.fitInto = screen;
    const TDisplayDecoded decoded = DecodeForDisplay(file, options);
    if (decoded.image.isNull()) {
        PrintError(decoded.error);
        return std::nullopt;
    }
    QImage frame(screen, QImage::Format_RGB32);
    frame.fill(Qt::black);
    const QImage fitted = decoded.image.scaled(screen, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&frame);
    p.drawImage((screen.width() - fitted.width()) / 2, (screen.height() - fitted.height()) / 2, fitted);
    return frame;
}

int RunTransition(const QStringList& raw) {
    const TToolArgs args(
        raw,
        {QStringLiteral("transi"), QStringLiteral("time"), QStringLiteral("screen"), QStringLiteral("out")},
        {});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().size() != 2)
        return UsageError(QStringLiteral("Zwei Bilder erwartet: das alte und das neue."));
    const auto transi = ParseTransi(args.value(QStringLiteral("transi")).value_or(QStringLiteral("weich")));
    if (!transi)
        return UsageError(QStringLiteral("--transi erwartet 0 bis 6 oder hart, weich, horizontal öffnen, "
                                         "verikal öffnen, aus der Mitte, von oben, von unten."));
    QSize screen(1920, 1080);
    if (const auto s = args.value(QStringLiteral("screen"))) {
        static const QRegularExpression size(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
        const auto m = size.match(*s);
        if (!m.hasMatch() || m.captured(1).toInt() < 1 || m.captured(2).toInt() < 1)
            return UsageError(QStringLiteral("--screen erwartet BREITExHÖHE, etwa 1920x1080."));
        screen = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    const auto transition = MakeTransition(*transi);
    int time = transition->Duration() / 2;
    if (const auto t = args.value(QStringLiteral("time"))) {
        bool ok = false;
        time = t->toInt(&ok);
        if (!ok || time < 0)
            return UsageError(QStringLiteral("--time erwartet Millisekunden ab 0."));
    }
    // Past its end a change shows its closing frame.
    time = std::min(time, transition->Duration());
    const auto oldFrame = Screen(args.positional()[0], screen);
    const auto newFrame = Screen(args.positional()[1], screen);
    if (!oldFrame || !newFrame)
        return kExitFailed;
    QImage mixed(screen, QImage::Format_RGB32);
    transition->GetMixedImage32(reinterpret_cast<const quint32*>(oldFrame->constBits()),
                                reinterpret_cast<const quint32*>(newFrame->constBits()),
                                reinterpret_cast<quint32*>(mixed.bits()), screen.width(), screen.height(),
                                time);
    // The transition, its duration and the time of the frame.
    PrintLine(QStringLiteral("%1\t%2\t%3").arg(CaptionOf(*transi)).arg(transition->Duration()).arg(time));
    if (const auto out = args.value(QStringLiteral("out"))) {
        if (!mixed.save(*out, "PNG")) {
            PrintError(
                QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(NativePath(*out)));
            return kExitFailed;
        }
    }
    return kExitOk;
}

} // namespace

std::vector<TToolCommand> SlideShowCommands() {
    return {
        {QStringLiteral("soundlist"),
         QStringLiteral("soundlist ORDNER [--base BASISORDNER] [--album ALBUMORDNER] [--play N]"),
         QStringLiteral(
             "listet die Hintergrundmusik, wie eine Dia-Show im Ordner sie liest: Nummer, L (Ordner) "
             "oder G (Albumordner), Eintrag, vorhanden oder fehlt; mit --play die ersten N Titel, "
             "die eine Dia-Show spielt"),
         RunSoundList},
        {QStringLiteral("transition"),
         QStringLiteral("transition ALT NEU [--transi ÜBERBLENDUNG] [--time MS] [--screen BREITExHÖHE] "
                        "[--out DATEI.png]"),
         QStringLiteral(
             "mischt das alte und das neue Bild, eingepasst auf den Bildschirm, mit einer Überblendung "
             "zur angegebenen Zeit (ohne: zur Hälfte); mit --out das Bild als PNG"),
         RunTransition},
    };
}

} // namespace lumo::tool
