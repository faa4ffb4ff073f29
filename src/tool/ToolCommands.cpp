#include "tool/ToolCommand.h"

namespace lumo::tool {

std::vector<TToolCommand> MetadataCommands();
std::vector<TToolCommand> CatalogueCommands();
std::vector<TToolCommand> SearchCommands();
std::vector<TToolCommand> AlbumCommands();
std::vector<TToolCommand> CopyCommands();
std::vector<TToolCommand> ExportCommands();
std::vector<TToolCommand> ImportCommands();
std::vector<TToolCommand> PrintCommands();
std::vector<TToolCommand> LabelCommands();
std::vector<TToolCommand> PictureCommands();
std::vector<TToolCommand> FileTypeCommands();
std::vector<TToolCommand> FullScreenCommands();
std::vector<TToolCommand> SlideShowCommands();
std::vector<TToolCommand> EditCommands();
std::vector<TToolCommand> DateCommands();
std::vector<TToolCommand> AdjustCommands();
std::vector<TToolCommand> ScanCommands();

const std::vector<TToolCommand>& ToolCommands() {
    static const std::vector<TToolCommand> commands = [] {
        std::vector<TToolCommand> all;
        for (auto group : {MetadataCommands, CatalogueCommands, PictureCommands, EditCommands, AdjustCommands,
                           FullScreenCommands, SlideShowCommands, SearchCommands, AlbumCommands, DateCommands,
                           CopyCommands, ExportCommands, ImportCommands, ScanCommands, PrintCommands,
                           LabelCommands, FileTypeCommands})
            for (auto& c : group())
                all.push_back(std::move(c));
        return all;
    }();
    return commands;
}

} // namespace lumo::tool
