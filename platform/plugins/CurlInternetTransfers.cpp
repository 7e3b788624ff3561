// The internet plug-in: web look-ups and FTP stores over libcurl (InternetTransfers.h).
#include "platform/InternetTransfers.h"
#include "platform/PluginEntries.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <type_traits>

namespace platform {

namespace {

void StartLibrary()
{
    // curl_global_init must run before other libcurl use and is not thread-safe in every build, so
    // call_once keeps it to a single run even when several threads create a CurlTransfers.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct FetchState {
    std::string* content;
    size_t maxBytes;
};

// Appends what still fits under the limit. With maxBytes 1000 and 900 bytes held, a block of 300
// adds 100 and returns 0. A block that fills the limit exactly is accepted, and the transfer stops
// only if more arrives.
size_t CollectFetched(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<FetchState*>(user);
    size_t n = size * count;
    size_t room = state->maxBytes - std::min(state->maxBytes, state->content->size());
    state->content->append(data, std::min(n, room));
    // Enough read: stopping the transfer here reports a write error, which Fetch takes
    // as the end.
    return n <= room ? n : 0;
}

// Lives on the stack of FtpStore for one upload; it points to the caller's bytes and events and
// copies neither.
struct StoreState {
    const std::string* bytes;
    size_t at = 0;
    size_t blockSize;
    const InternetSession::StoreEvents* events;
    bool started = false;
};

// Curl calls this when it wants upload data, so the first call also shows that the connection
// stage is over. Each call hands out the smallest of curl's buffer, the block size and the
// remainder: 2500 bytes in blocks of 1000 go as 1000, 1000 and 500. Returning 0 tells curl that
// the data has ended, and the block event is not raised for it.
size_t SupplyBlock(char* buffer, size_t size, size_t count, void* user)
{
    auto* state = static_cast<StoreState*>(user);
    if (!state->started) {
        state->started = true;
        if (state->events->sending)
            state->events->sending();
    }
    size_t n = std::min({size * count, state->blockSize, state->bytes->size() - state->at});
    std::memcpy(buffer, state->bytes->data() + state->at, n);
    state->at += n;
    if (n && state->events->block)
        state->events->block(n);
    return n;
}

int CheckKeepGoing(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* keepGoing = static_cast<std::function<bool()>*>(user);
    // A nonzero answer makes curl abort with CURLE_ABORTED_BY_CALLBACK, the same code that Perform
    // uses. An empty function never stops the transfer.
    return *keepGoing && !(*keepGoing)() ? 1 : 0;
}

// Curl keeps the pointers to the error buffer and to options.keepGoing, so both must outlive the
// transfer. The buffer must hold CURL_ERROR_SIZE bytes.
void CommonOptions(CURL* curl, const InternetOptions& options, char* errorBuffer)
{
    curl_easy_setopt(curl, CURLOPT_USERAGENT, options.agent.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps curl from using signals for its timeouts, which is unsuitable in a program with
    // several threads. The L suffixes matter because curl_easy_setopt is variadic and reads a
    // long.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // Together with the next option this ends a transfer that stays below one byte a second for
    // stallSeconds. There is no limit on the total time, so a slow transfer that keeps moving may
    // finish.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    // Curl leaves the progress function uncalled unless this is switched to 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckKeepGoing);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::function<bool()>*>(&options.keepGoing));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
}

// Runs the transfer, asking keepGoing every few hundredths of a second, also while the
// connection waits: curl_easy_perform asks it only about once a second while nothing
// moves, so a Cancel (and the owner's window) would wait that long.
CURLcode Perform(CURL* curl, const std::function<bool()>& keepGoing)
{
    if (!keepGoing)
        return curl_easy_perform(curl);
    constexpr int kPollMs = 30;
    CURLM* multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    curl_multi_add_handle(multi, curl);
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // The multi handle holds just this one transfer, so nothing running means that it has
        // ended, and its result waits in the message queue.
        if (running == 0) {
            int left = 0;
            CURLMsg* message = curl_multi_info_read(multi, &left);
            result = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_OK;
            break;
        }
        if (!keepGoing()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Returns early when the connection has something to do, so the 30 ms limit how often an
        // idle wait asks keepGoing without slowing the data.
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    // Also reached after a cancel or an error. The easy handle must leave the multi handle before
    // either is cleaned up; the caller still owns it.
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
    return result;
}

std::string ErrorText(CURLcode code, const char* buffer)
{
    // Curl fills the buffer only when it has details, so callers must pass one that starts with a
    // zero byte.
    return buffer[0] ? std::string(buffer) : std::string(curl_easy_strerror(code));
}

} // namespace

// Keeps no state between calls: each method makes its own easy handle and releases it before
// returning.
class CurlTransfers final : public InternetTransfers {
public:
    CurlTransfers() { StartLibrary(); }
    bool Fetch(const InternetOptions& options, const std::string& url, size_t maxBytes, std::string& content,
               std::string& error) override;
    InternetSession::StoreResult FtpStore(const InternetOptions& options, const std::string& host, long port,
                                          const std::string& path, const std::string& bytes, size_t blockSize,
                                          const InternetSession::StoreEvents& events, std::string& error) override;
};

// Reads at most maxBytes of the answer; a longer one is cut there and still counts as success.
// After a failure, content may hold the part that had arrived.
bool CurlTransfers::Fetch(const InternetOptions& options, const std::string& url, size_t maxBytes,
                          std::string& content, std::string& error)
{
    content.clear();
    error.clear();
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "the internet library could not start";
        return false;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CommonOptions(curl, options, errorBuffer);
    bool secure = url.rfind("https:", 0) == 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // An address that begins with "https:" may not be redirected to plain http, while one that
    // begins with http may go to either.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    // Makes a status of 400 or above an error, so that a server's error page is not returned as
    // content.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    FetchState state{&content, maxBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectFetched);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    CURLcode code = Perform(curl, options.keepGoing);
    // A write error with the content exactly at the limit is the stop that CollectFetched asked
    // for, not a failure.
    bool ok = code == CURLE_OK || (code == CURLE_WRITE_ERROR && content.size() == maxBytes);
    if (!ok)
        error = ErrorText(code, errorBuffer);
    curl_easy_cleanup(curl);
    return ok;
}

// Uploads the bytes to the path on the host, which must bring its leading slash since it directly
// follows the port in the address. The events and keepGoing are called on the calling thread
// before this returns.
InternetSession::StoreResult CurlTransfers::FtpStore(const InternetOptions& options, const std::string& host,
                                                     long port, const std::string& path, const std::string& bytes,
                                                     size_t blockSize, const InternetSession::StoreEvents& events,
                                                     std::string& error)
{
    error.clear();
    CURL* curl = curl_easy_init();
    if (!curl) {
        error = "the internet library could not start";
        return InternetSession::StoreResult::ConnectFailed;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CommonOptions(curl, options, errorBuffer);
    std::string url = "ftp://" + host + ":" + std::to_string(port) + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 1L);
    // Selects active mode, in which the server opens the data connection back to this machine; "-"
    // lets curl use the local address.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    // A block size of 0 would make SupplyBlock return 0 at once, which curl takes for the end of
    // the data, so it is raised to 1.
    StoreState state{&bytes, 0, std::max<size_t>(blockSize, 1), &events};
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, SupplyBlock);
    curl_easy_setopt(curl, CURLOPT_READDATA, &state);
    CURLcode code = Perform(curl, options.keepGoing);
    curl_easy_cleanup(curl);
    // Stored needs both a clean result from curl and every byte handed over.
    if (code == CURLE_OK && state.at == bytes.size())
        return InternetSession::StoreResult::Stored;
    error = ErrorText(code, errorBuffer);
    // Tested before the stage, so a cancel is reported as such whether or not sending had begun.
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return InternetSession::StoreResult::Cancelled;
    // SupplyBlock sets started at its first call, which separates a failure to connect, log in or
    // open the file from one during sending.
    return state.started ? InternetSession::StoreResult::SendFailed : InternetSession::StoreResult::ConnectFailed;
}

} // namespace platform

// The caller owns the object. The assertion ties the signature to the type in PluginEntries.h at
// build time.
extern "C" platform::InternetTransfers* ZmOpenInternetTransfers()
{
    static_assert(std::is_same_v<decltype(&ZmOpenInternetTransfers), platform::entries::OpenInternetTransfersFn>);
    return new platform::CurlTransfers;
}
