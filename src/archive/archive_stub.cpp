/*
 * Stands in for the archive: preparing a download and opening an archive both fail with the same
 * message, while CurrentArchiveOrigin only packs the program and how into an origin.
 */
#include "archive/archive.h"

// Placeholder until the stores land: the interface compiles and links.
bool PrepareArchiveDownload(std::string, std::string, const ArchiveOrigin&, const ArchiveLoggerIdentity&,
                            ArchiveDownload&, std::string& error)
{
    error = "the archive is not available yet";
    return false;
}

ArchiveOrigin CurrentArchiveOrigin(std::string program, std::string how)
{
    ArchiveOrigin origin;
    origin.Program = std::move(program);
    origin.How = std::move(how);
    return origin;
}

std::unique_ptr<Archive> OpenArchive(const std::string&, std::string& error)
{
    error = "the archive is not available yet";
    return nullptr;
}
