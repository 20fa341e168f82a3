// Opens the PostgreSQL store's module when a PostgreSQL archive is named, and
// never closes it: the connections it makes run its code until they are closed.

#include "archive/postgres_module.h"

#include <dlfcn.h>

#include <cstdlib>
#include <system_error>

namespace {

std::filesystem::path ProgramFolder()
{
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path();
}

std::string Listed(const std::vector<std::filesystem::path>& paths)
{
    std::string text;
    for (const std::filesystem::path& path : paths)
        text += (text.empty() ? "" : ", ") + path.parent_path().string();
    return text;
}

std::string NeedsModule(const std::string& what) { return std::string("PostgreSQL archives need the module ") + what; }

// The module's entry, or null with error set.
PostgresModuleOpen LoadModule(std::string& error)
{
    const std::vector<std::filesystem::path> candidates =
        PostgresModuleCandidates(std::getenv(kPostgresModuleVariable), ProgramFolder());
    for (const std::filesystem::path& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            continue;
        // A path with a slash, so the loader's own search takes no part.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* reason = dlerror();
            error = NeedsModule(path.string()) + ": cannot load it (" + (reason ? reason : "no reason given") + ")";
            return nullptr;
        }
        const auto version = reinterpret_cast<PostgresModuleVersion>(dlsym(module, kPostgresModuleVersion));
        const auto open = reinterpret_cast<PostgresModuleOpen>(dlsym(module, kPostgresModuleOpen));
        const std::string built = version ? version() : "unknown";
        if (open == nullptr || built != VANTREL_VERSION) {
            dlclose(module);
            error = NeedsModule(path.string()) + " of version " VANTREL_VERSION ": it is of version " + built;
            return nullptr;
        }
        return open;
    }
    error = NeedsModule(kPostgresModuleFile) + ": not found (looked in " + Listed(candidates) + ")";
    return nullptr;
}

} // namespace

std::vector<std::filesystem::path> PostgresModuleCandidates(const char* variable,
                                                            const std::filesystem::path& programFolder)
{
    if (variable != nullptr && *variable != '\0')
        return {std::filesystem::absolute(variable)};
    std::vector<std::filesystem::path> candidates;
    const auto add = [&candidates](const std::filesystem::path& folder) {
        const std::filesystem::path path = (folder / kPostgresModuleFile).lexically_normal();
        for (const std::filesystem::path& known : candidates)
            if (known == path)
                return;
        candidates.push_back(path);
    };
    if (!programFolder.empty()) {
        add(programFolder);
        add(programFolder / VANTREL_POSTGRES_MODULE_FROM_BINDIR);
    }
    add(VANTREL_POSTGRES_MODULE_DIR);
    return candidates;
}

std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string& url, std::string& error)
{
    // Looked for at every connection (opening a module already open only
    // counts it once more): a module installed since the last try is found.
    const PostgresModuleOpen open = LoadModule(error);
    if (open == nullptr)
        return nullptr;
    return std::unique_ptr<SqlConnection>(open(url, error));
}
