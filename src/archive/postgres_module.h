#pragma once
// The PostgreSQL store is a module of its own, opened only when an archive on
// a server is named: its client library, and the TLS, Kerberos and LDAP
// libraries that come with it, would otherwise be loaded at every start of
// every program, while most users keep their archive in an SQLite file.

#include "archive/sql_connection.h"

#include <filesystem>
#include <string>
#include <vector>

inline constexpr const char* kPostgresModuleFile = "libvantrel_postgres.so";
// Names a module file to use instead of the ones looked for (the tests of a
// build folder, whose programs do not sit beside it).
inline constexpr const char* kPostgresModuleVariable = "VANTREL_POSTGRES_MODULE";

// What the module exports, with C names so that they can be looked up.
// The connection (its caller owns it), or null with error set.
inline constexpr const char* kPostgresModuleOpen = "VantrelOpenPostgresConnection";
using PostgresModuleOpen = SqlConnection* (*)(const std::string& url, std::string& error);
// The program version the module was built with: a module of another build
// may see SqlConnection otherwise, so it is refused.
inline constexpr const char* kPostgresModuleVersion = "VantrelPostgresModuleVersion";
using PostgresModuleVersion = const char* (*)();

// Where the module is looked for, in order: the file the variable names (and
// only that one), else beside the program (a build folder) and in the
// installed library folder (found from the program's folder, then at the
// prefix the program was built for). programFolder may be empty (unknown).
std::vector<std::filesystem::path> PostgresModuleCandidates(const char* variable,
                                                            const std::filesystem::path& programFolder);
