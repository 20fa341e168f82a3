// The archive's PostgreSQL store: one database a site's computers share. The
// URL goes to libpq as it is, so its password file, its environment variables
// and every URL parameter (sslmode and the rest) work as they always do. libpq
// repeats what it was given in its messages, the password too, so every text
// of its own is masked before it leaves this file. It is built as a module of
// its own that the archive opens only when a PostgreSQL archive is named.

#include "archive/archive_address.h"
#include "archive/postgres_module.h"
#include "logger/number_format.h"

#include <libpq-fe.h>

#include <cstdlib>

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr Oid kByteaType = 17;
// Any fixed number: it names the lock that keeps two computers from creating
// or upgrading the schema at the same moment.
constexpr std::string_view kSchemaLock = "SELECT pg_advisory_xact_lock(5601)";

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string Trimmed(const char* message)
{
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// A bytea value in the server's text form ("\x" and hex digits); a text in no
// such form stays as it is, and a kept file's SHA-256 then tells it is not the file.
std::string ByteaFromText(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    if (!text.starts_with("\\x") || !FromHex(text.substr(2), bytes))
        return std::string(text);
    return std::string(bytes.begin(), bytes.end());
}

void IgnoreNotice(void*, const char*) {}

class CPostgresConnection final : public SqlConnection {
public:
    CPostgresConnection(PGconn* connection, std::string url) : connection_(connection), url_(std::move(url))
    {
        PQsetNoticeProcessor(connection_, IgnoreNotice, nullptr);
    }
    ~CPostgresConnection() override { PQfinish(connection_); }
    CPostgresConnection(const CPostgresConnection&) = delete;
    CPostgresConnection& operator=(const CPostgresConnection&) = delete;

    bool Execute(std::string_view sql, std::span<const SqlParam> params, SqlRows* rows, std::string& error) override
    {
        std::vector<std::string> texts; // libpq wants each text NUL-terminated
        texts.reserve(params.size());
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size());
        std::vector<int> formats(params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            const SqlParam& p = params[i];
            if (!p.Value)
                continue;
            if (p.Blob) {
                values[i] = p.Value->data();
                lengths[i] = static_cast<int>(p.Value->size());
                formats[i] = 1;
            } else {
                values[i] = texts.emplace_back(*p.Value).c_str();
            }
        }
        const std::string query(sql);
        Result result(PQexecParams(connection_, query.c_str(), static_cast<int>(params.size()), nullptr,
                                   values.data(), lengths.data(), formats.data(), 0));
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            error = MaskArchiveSecrets(
                Trimmed(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection_)), url_);
            return false;
        }
        if (rows == nullptr || status != PGRES_TUPLES_OK)
            return true;
        const int count = PQntuples(result.get());
        const int columns = PQnfields(result.get());
        for (int r = 0; r < count; ++r) {
            SqlRow& row = rows->emplace_back();
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result.get(), r, c)) {
                    row.emplace_back();
                    continue;
                }
                const std::string_view text(PQgetvalue(result.get(), r, c),
                                            static_cast<std::size_t>(PQgetlength(result.get(), r, c)));
                row.emplace_back(PQftype(result.get(), c) == kByteaType ? ByteaFromText(text) : std::string(text));
            }
        }
        return true;
    }

    bool Begin(bool exclusive, std::string& error) override
    {
        if (!Execute("BEGIN", {}, nullptr, error))
            return false;
        if (exclusive && !Execute(kSchemaLock, {}, nullptr, error)) {
            Rollback();
            return false;
        }
        return true;
    }
    bool Commit(std::string& error) override { return Execute("COMMIT", {}, nullptr, error); }
    void Rollback() override
    {
        std::string ignored;
        if (PQtransactionStatus(connection_) != PQTRANS_IDLE)
            Execute("ROLLBACK", {}, nullptr, ignored);
    }

    bool Tables(std::vector<std::string>& names, std::string& error) override
    {
        SqlRows rows;
        if (!Execute("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()", {},
                     &rows, error))
            return false;
        for (const SqlRow& row : rows)
            names.push_back(row[0].value_or(""));
        return true;
    }

    std::string_view KeyType() const override { return "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"; }
    std::string_view BlobType() const override { return "BYTEA"; }
    std::string_view RealType() const override { return "DOUBLE PRECISION"; }
    bool Settle(std::string&) override { return true; }

private:
    PGconn* connection_;
    std::string url_; // for masking the library's messages
};

} // namespace

extern "C" __attribute__((visibility("default"))) const char* VantrelPostgresModuleVersion()
{
    return VANTREL_VERSION;
}

extern "C" __attribute__((visibility("default"))) SqlConnection* VantrelOpenPostgresConnection(const std::string& url,
                                                                                               std::string& error)
{
    // A server that drops packets would otherwise hold a program that files a
    // download for as long as the system's TCP retries last. The URL's own
    // connect_timeout, or PGCONNECT_TIMEOUT, still wins: the URL is expanded after
    // the default, and the default is left out where the environment names one.
    const bool environmentTimeout = std::getenv("PGCONNECT_TIMEOUT") != nullptr;
    const char* const keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* const values[] = {"10", url.c_str(), nullptr};
    const int first = environmentTimeout ? 1 : 0;
    PGconn* connection = PQconnectdbParams(keywords + first, values + first, 1);
    if (connection == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    if (PQstatus(connection) != CONNECTION_OK) {
        error = MaskArchiveSecrets(Trimmed(PQerrorMessage(connection)), url);
        PQfinish(connection);
        return nullptr;
    }
    return new CPostgresConnection(connection, url);
}
