#include "common/DialogService.h"

#include "common/DialogServiceScripted.h"

namespace lumo {

namespace {

std::unique_ptr<TDialogService>& GlobalDialogs() {
    // Without windows every dialog counts as cancelled.
    static std::unique_ptr<TDialogService> service = std::make_unique<TDialogServiceScripted>();
    return service;
}

TFileDialogRequest Request(TFileDialogKind kind, const QString& title, const QString& startFolder,
                           const QString& fileName = {}, const QString& filters = {}) {
    TFileDialogRequest r;
    r.kind = kind;
    r.title = title;
    r.startFolder = startFolder;
    r.fileName = fileName;
    r.filters = filters;
    return r;
}

std::optional<QString> First(const std::optional<QStringList>& r) {
    if (!r || r->isEmpty())
        return std::nullopt;
    return r->front();
}

} // namespace

TDialogService::~TDialogService() = default;

std::optional<QString> TDialogService::OpenFile(const QString& title, const QString& startFolder,
                                                const QString& filters, const QString& fileName) {
    return First(Run(Request(TFileDialogKind::OpenFile, title, startFolder, fileName, filters)));
}

std::optional<QStringList> TDialogService::OpenFiles(const QString& title, const QString& startFolder,
                                                     const QString& filters) {
    auto r = Run(Request(TFileDialogKind::OpenFiles, title, startFolder, {}, filters));
    if (!r || r->isEmpty())
        return std::nullopt;
    return r;
}

std::optional<QString> TDialogService::SaveFile(const QString& title, const QString& startFolder,
                                                const QString& fileName, const QString& filters) {
    return First(Run(Request(TFileDialogKind::SaveFile, title, startFolder, fileName, filters)));
}

std::optional<QString> TDialogService::PickFolder(const QString& title, const QString& startFolder) {
    return First(Run(Request(TFileDialogKind::PickFolder, title, startFolder)));
}

std::optional<QString> TDialogService::PickFolder(const TFileDialogRequest& request) {
    TFileDialogRequest r = request;
    r.kind = TFileDialogKind::PickFolder;
    return First(Run(r));
}

QString FilterFromPairs(const QString& pairs) {
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1String("*.*"), QLatin1String("*"));
        pattern.replace(u';', u' ');
        const QString description =
            parts[i] == QLatin1String("*.*") ? QStringLiteral("Alle Dateien") : parts[i];
        filters << QStringLiteral("%1 (%2)").arg(description, pattern);
    }
    return filters.join(QLatin1String(";;"));
}

std::optional<QString> TDialogService::OpenOrNewFile(const QString& title, const QString& startFolder,
                                                     const QString& filters) {
    return First(Run(Request(TFileDialogKind::OpenOrNewFile, title, startFolder, {}, filters)));
}

std::optional<QString> TDialogService::ChooseEntry(const QString& title, const QStringList& entries) {
    TFileDialogRequest request = Request(TFileDialogKind::ChooseEntry, title, {});
    request.entries = entries;
    return First(Run(request));
}

TDialogService& Dialogs() {
    return *GlobalDialogs();
}

std::unique_ptr<TDialogService> SetDialogs(std::unique_ptr<TDialogService> service) {
    std::swap(GlobalDialogs(), service);
    return service;
}

} // namespace lumo
