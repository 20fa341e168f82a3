#pragma once
// The entries of an archive, for the tests of what files downloads in one: an
// archive that cannot be opened or listed fails the test that looks.

#include "archive/archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

inline std::vector<ArchiveEntry> ArchiveEntriesAt(const std::filesystem::path& archivePath)
{
    std::string error;
    const std::unique_ptr<Archive> archive = OpenArchive(archivePath.string(), error, ArchiveOpenMode::Existing);
    EXPECT_TRUE(archive) << error;
    std::vector<ArchiveEntry> entries;
    if (archive) {
        EXPECT_TRUE(archive->List({}, entries, error)) << error;
    }
    return entries;
}
