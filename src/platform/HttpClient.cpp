/*
 * Fetches URLs with libcurl into memory or into a file, and runs background versions that hand
 * JSON, property-list or raw results back through MainQueue. Each transfer registers with a
 * process-wide Transfers record through RunningTransfer, so stopTransfers can refuse new transfers
 * and wait for running ones to end. fetch and download share configure for curl settings and
 * perform, which drives a multi handle so stop flags are checked between polls. The get functions
 * run fetch on BackgroundQueue and parse only 2xx bodies.
 */
#include "platform/HttpClient.h"

#include "platform/BackgroundQueue.h"
#include "platform/LenientJson.h"
#include "platform/MainQueue.h"

#include <curl/curl.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tarnwick::http {
namespace {

void initialiseCurlOnce() {
    // A function-local static runs curl_global_init once, even with concurrent first callers.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// State shared with onBody for one in-memory fetch; tooLarge tells a size abort apart from other
// curl failures.
struct Transfer {
    Response response;
    bool tooLarge = false;
};

// Counts the bytes as kept, after curl has undone any Content-Encoding.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Returning short of n makes curl fail with a write error; tooLarge lets failureText report
    // the size instead.
    if (transfer->response.body.size() + n > maxBodySize) {
        transfer->tooLarge = true;
        return 0;  // aborts the transfer
    }
    transfer->response.body.append(data, n);
    return n;
}

// The headers of the last response (after redirects and 1xx answers), trailers included.
std::map<std::string, std::string> lastResponseHeaders(CURL* c) {
    std::map<std::string, std::string> headers;
    // The -1 request selects the last response; names are lowered so lookups ignore case, and a
    // repeated header keeps its last value.
    for (curl_header* h = nullptr; (h = curl_easy_nextheader(c, CURLH_HEADER | CURLH_TRAILER, -1, h));) {
        std::string name = h->name;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        headers[std::move(name)] = h->value;
    }
    return headers;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// How often a waiting transfer looks at its stop flags.
constexpr int stopPollMilliseconds = 25;

// The process-wide stop, and the transfers running now.
struct Transfers {
    std::mutex mutex;
    std::condition_variable idle;
    // Admitted transfers not yet finished, guarded by mutex; idle is signalled when it falls to
    // zero.
    int running = 0;
    // Atomic so stopRequested can read it without the mutex; once stopTransfers sets it, every
    // later RunningTransfer is refused.
    std::atomic<bool> stopped{false};
};

Transfers& transfers() {
    static auto* instance = new Transfers;  // never destroyed: transfers may outlive main
    return *instance;
}

// Counts a transfer as running for its life; refused once the process-wide stop was given.
class RunningTransfer {
public:
    RunningTransfer() {
        // Checking stopped and counting under the mutex stopTransfers holds means a transfer
        // either counts toward its wait or is refused, never slips in between.
        std::lock_guard guard(transfers().mutex);
        admitted_ = !transfers().stopped;
        if (admitted_) ++transfers().running;
    }
    ~RunningTransfer() {
        if (!admitted_) return;
        std::lock_guard guard(transfers().mutex);
        // Only the last transfer to finish wakes the wait in stopTransfers.
        if (--transfers().running == 0) transfers().idle.notify_all();
    }
    RunningTransfer(const RunningTransfer&) = delete;
    RunningTransfer& operator=(const RunningTransfer&) = delete;
    bool admitted() const { return admitted_; }

private:
    bool admitted_ = false;
};

bool stopRequested(const Options& options) {
    return transfers().stopped || (options.stop && options.stop->load());
}

// Runs the transfer, looking at the stop flags while it waits. Answers curl's outcome.
CURLcode perform(CURL* c, const Options& options) {
    // A multi handle replaces curl_easy_perform so the loop wakes at least every
    // stopPollMilliseconds to check the stop flags.
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK) return CURLE_FAILED_INIT;
    // The outcome stays CURLE_ABORTED_BY_CALLBACK when the loop breaks on a stop, which
    // failureText reports as "stopped".
    CURLcode outcome = CURLE_ABORTED_BY_CALLBACK;
    for (int running = 1; running > 0;) {
        if (stopRequested(options)) break;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            outcome = CURLE_FAILED_INIT;
            break;
        }
        if (running > 0 && curl_multi_poll(multi.get(), nullptr, 0, stopPollMilliseconds, nullptr) != CURLM_OK) {
            outcome = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        // Only the done message for this easy handle sets the outcome, to curl's result code for
        // the transfer.
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == c) outcome = message->data.result;
    }
    // Detached before the multi handle is freed; the caller still owns and cleans up the easy
    // handle.
    curl_multi_remove_handle(multi.get(), c);
    return outcome;
}
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

template <class T>
void deliver(std::function<void(Result<T>)> completion, Result<T> result) {
    MainQueue::async([completion = std::move(completion), result = std::move(result)]() mutable {
        completion(std::move(result));
    });
}

// A gzip file, whatever the headers say: a Content-Encoding was already undone by curl.
bool isGzip(const std::string& b) {
    return b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0x1f && static_cast<unsigned char>(b[1]) == 0x8b;
}

// Only a 2xx answer carries what was asked for.
bool succeeded(const std::optional<Response>& response) {
    // An error page such as a 404 counts as failed, so its body is never parsed, though the
    // Response is kept.
    return response && response->status >= 200 && response->status < 300;
}

}  // namespace

// Sets the stop before waiting so no new transfer is admitted, then waits at most bound, returning
// early once none run; running transfers see the flag within one poll interval.
void stopTransfers(std::chrono::milliseconds bound) {
    Transfers& all = transfers();
    std::unique_lock lock(all.mutex);
    all.stopped = true;
    all.idle.wait_for(lock, bound, [&all] { return all.running == 0; });
}

namespace {

// The settings every transfer shares.
void configure(CURL* c, const std::string& url, const Options& options) {
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for timeouts, which matters when transfers run on several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // Only http and https are allowed, for the first request and for every redirect.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    // A transfer slower than 1 byte a second for idleTimeoutSeconds is aborted as timed out.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, idleTimeoutSeconds);
    // A zero or negative timeout leaves the total time unbounded; the connect and stall limits
    // still apply.
    if (options.timeout.count() > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Tarnwick/0.1");
}

// Why a transfer brought no answer, in words.
std::string failureText(CURLcode outcome, const Options& options, bool tooLarge) {
    // The size is shown in whole MiB, rounded down.
    if (tooLarge) return "the answer is larger than " + std::to_string(maxBodySize / (1024 * 1024)) + " MiB";
    // An abort counts as stopped only while a stop flag is set; otherwise curl's own text is used.
    if (outcome == CURLE_ABORTED_BY_CALLBACK && stopRequested(options)) return "stopped";
    if (outcome == CURLE_OPERATION_TIMEDOUT) {
        if (options.timeout.count() <= 0) return "timed out";
        char seconds[32];
        // %g drops trailing zeros: 1500 ms gives "timed out after 1.5 s".
        std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(options.timeout.count()) / 1000.0);
        return std::string("timed out after ") + seconds + " s";
    }
    return curl_easy_strerror(outcome);
}

}  // namespace

std::optional<Response> fetch(const std::string& url, const Options& options, std::string* error) {
    std::string ignored;
    // Callers that do not want the reason pass null; the text then goes to a local.
    std::string& why = error ? *error : ignored;
    // Declared before the curl handle, so the transfer counts as running until that handle is
    // cleaned up.
    const RunningTransfer running;
    if (!running.admitted() || stopRequested(options)) {
        why = "stopped";
        return std::nullopt;
    }
    initialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        why = "the transfer library could not start";
        return std::nullopt;
    }
    Transfer transfer;
    CURL* c = curl.get();
    configure(c, url, options);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodySize));  // an announced length
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // every encoding curl can undo
    // Owned for the whole function because curl reads the list during perform.
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    if (options.noCache) {
        curl_slist* list = curl_slist_append(nullptr, "Cache-Control: no-cache");
        list = curl_slist_append(list, "Pragma: no-cache");
        headers.reset(list);
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    }
    const CURLcode outcome = perform(c, options);
    if (outcome != CURLE_OK || transfer.tooLarge) {
        why = failureText(outcome, options, transfer.tooLarge);
        return std::nullopt;
    }
    // Any HTTP status, 404 included, comes back as a Response; only transport failures give
    // nullopt.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &transfer.response.status);
    transfer.response.headers = lastResponseHeaders(c);
    return std::move(transfer.response);
}

namespace {

// Per-download state: the open file, the handle used to read the status mid-transfer, the byte
// count and the caller's progress callback.
struct FileTransfer {
    std::FILE* file = nullptr;
    CURL* curl = nullptr;
    uint64_t bytes = 0;
    bool writeFailed = false;
    const DownloadProgress* progress = nullptr;
};

size_t onFileBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<FileTransfer*>(user);
    const size_t n = size * count;
    long status = 0;
    curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
    // Bodies of non-2xx answers, such as redirects or error pages, are accepted but not written,
    // so the file holds only a successful body.
    if (status < 200 || status >= 300) return n;  // an error page: not the file
    if (std::fwrite(data, 1, n, transfer->file) != n) {
        transfer->writeFailed = true;
        return 0;
    }
    transfer->bytes += n;
    if (*transfer->progress) {
        curl_off_t total = -1;
        curl_easy_getinfo(transfer->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        (*transfer->progress)(transfer->bytes, total > 0 ? static_cast<uint64_t>(total) : 0);
    }
    return n;
}

}  // namespace

Download download(const std::string& url, const std::filesystem::path& file, const Options& options,
                  const DownloadProgress& progress) {
    Download result;
    std::error_code ec;
    // Each failure goes through here, which deletes whatever is at file so no partial download
    // remains.
    const auto fail = [&](std::string why) {
        result.error = std::move(why);
        std::filesystem::remove(file, ec);
        return result;
    };
    const RunningTransfer running;
    if (!running.admitted() || stopRequested(options)) return fail("stopped");
    initialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return fail("the transfer library could not start");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wbe"), &std::fclose);
    if (!out) return fail(file.string() + ": " + std::strerror(errno));
    FileTransfer transfer{out.get(), curl.get(), 0, false, &progress};
    CURL* c = curl.get();
    configure(c, url, options);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onFileBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    const CURLcode outcome = perform(c, options);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    result.bytes = transfer.bytes;
    // Closed before the outcome is judged so buffered bytes are flushed and a failing close counts
    // as a write error; release keeps the unique_ptr from closing it again.
    const bool closed = std::fclose(out.release()) == 0;
    // Write errors are reported before curl's outcome, which would otherwise show only curl's
    // generic write error.
    if (transfer.writeFailed || !closed) return fail(file.string() + ": could not be written");
    if (outcome != CURLE_OK) return fail(failureText(outcome, options, false));
    if (result.status < 200 || result.status >= 300)
        return fail("the server answered with status " + std::to_string(result.status));
    return result;
}

std::optional<std::string> gunzip(const std::string& bytes, size_t limit) {
    z_stream stream{};
    // 15 asks for zlib's largest window.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return std::nullopt;  // +32: gzip or zlib header
    std::string out;
    char buffer[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        // Output arrives in 64 KiB steps; the limit is checked before each append, so memory never
        // grows past it.
        const size_t produced = sizeof buffer - stream.avail_out;
        if (out.size() + produced > limit) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        out.append(buffer, produced);
        // Z_OK with no output and no input left means the compressed data ended before its end
        // marker.
        if (rc == Z_OK && produced == 0 && stream.avail_in == 0) {  // truncated stream
            inflateEnd(&stream);
            return std::nullopt;
        }
    }
    inflateEnd(&stream);
    return out;
}

void getJSON(const std::string& url, Options options, std::function<void(Result<nlohmann::json>)> completion) {
    // url and options are copied into the task, so the caller's objects need not outlive the call.
    BackgroundQueue::async([url, options, completion = std::move(completion)]() mutable {
        Result<nlohmann::json> result;
        result.response = fetch(url, options, &result.error);
        if (succeeded(result.response)) result.value = json::parse(result.response->body);
        deliver(std::move(completion), std::move(result));
    });
}

void getPropertyList(const std::string& url, Options options, std::function<void(Result<PlistValue>)> completion) {
    BackgroundQueue::async([url, options, completion = std::move(completion)]() mutable {
        Result<PlistValue> result;
        result.response = fetch(url, options, &result.error);
        if (succeeded(result.response)) {
            // Gzip is sniffed from the body because a compressed file served as-is arrives still
            // compressed; a failed gunzip leaves value empty.
            if (isGzip(result.response->body)) {
                if (auto plain = gunzip(result.response->body)) result.value = plist::parse(*plain);
            } else {
                result.value = plist::parse(result.response->body);
            }
        }
        deliver(std::move(completion), std::move(result));
    });
}

void getData(const std::string& url, Options options, std::function<void(Result<std::string>)> completion) {
    BackgroundQueue::async([url, options, completion = std::move(completion)]() mutable {
        Result<std::string> result;
        result.response = fetch(url, options, &result.error);
        // The body is copied, so response keeps it as well.
        if (succeeded(result.response)) result.value = result.response->body;
        deliver(std::move(completion), std::move(result));
    });
}

}  // namespace tarnwick::http
