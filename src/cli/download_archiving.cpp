#include "cli/download_archiving.h"

#include "archive/archive_filing.h"

void FileDownloadInToolArchive(ToolContext& context, const std::filesystem::path& savedFile, std::string bytes,
                               const LoggerSettings& settings)
{
    ArchiveChoice choice;
    choice.Option = context.ArchiveOption;
    choice.Environment = context.Environment;
    choice.Program = std::string("vantrel ") + VANTREL_VERSION;
    if (const std::optional<std::string> warning =
            FileDownloadInArchive(choice, savedFile, std::move(bytes), ArchiveIdentityOf(settings)))
        context.Err << "vantrel: warning: " << *warning << '\n';
}
