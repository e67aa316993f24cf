/*
 * Builds software-update fixtures: catalog property lists, package-info XML, installer packages
 * and a fixture Mac folder. CatalogServer registers handlers on a loopback HTTP server, and its
 * bodies are changed under a mutex while server threads read them. servePackage adds downloads
 * beside them that arrive whole, slowly or cut off. Packages are built in layers: xprotectPayload
 * lists the entries, and cpioOf writes them as an odc cpio archive that is gzipped, left plain, or
 * split into pbzx chunks by pbzxOf. buildPackage then puts that Payload with Bom and PackageInfo
 * into a xar archive, either flat or as one component of a product archive.
 */
#include "support/UpdateFixtures.h"

#include "platform/Sha1.h"

#include <archive.h>
#include <archive_entry.h>
#include <lzma.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

namespace tarnwick::test {

using Dict = PlistValue::Dictionary;
using Array = PlistValue::Array;

// Only the metadata URL varies; the digest, size and download URL are fixed.
PlistValue catalogPackage(const std::string& metadataURL) {
    return Dict{{"Digest", "5d0a4c3e9e1f"},
                {"Size", int64_t{2786432}},
                {"MetadataURL", metadataURL},
                {"URL", "https://swcdn.example/content/downloads/XProtect.pkg"}};
}

PlistValue catalogProduct(const std::string& serverMetadataURL, std::optional<PlistValue::Array> packages) {
    Dict product{{"ServerMetadataURL", serverMetadataURL},
                 {"PostDate", PlistValue::Date{7.0e8}},
                 {"Distributions", Dict{{"English", "https://swdist.example/content/downloads/x.dist"}}}};
    // Packages is appended last and only when given. std::nullopt leaves the key out, while an
    // empty Array gives a Packages key with no entries.
    if (packages) product.emplace_back("Packages", std::move(*packages));
    return product;
}

PlistValue catalog(PlistValue::Dictionary products) {
    return Dict{{"CatalogVersion", 2},
                {"ApplePostURL", "http://swpost.example/stats"},
                {"IndexDate", PlistValue::Date{7.2e8}},
                {"Products", std::move(products)}};
}

// Given "2166", both the pkg-info version attribute and the bundle's CFBundleShortVersionString
// read 2166. Without a version, the attribute falls back to "1" and bundle-version stays empty.
std::string packageInfoDocument(const std::optional<std::string>& version) {
    std::string bundle;
    if (version)
        bundle = "        <bundle CFBundleShortVersionString=\"" + *version +
                 "\" CFBundleVersion=\"1\" id=\"com.apple.XProtectFramework.plugin-API\" "
                 "path=\"./Library/Apple/System/Library/CoreServices/XProtect.bundle\"/>\n";
    return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n"
           "<pkg-info overwrite-permissions=\"true\" relocatable=\"false\" "
           "identifier=\"com.apple.pkg.XProtectPlistConfigData_10_15\" postinstall-action=\"none\" version=\"" +
           version.value_or("1") +
           "\" format-version=\"2\" install-location=\"/\" auth=\"root\">\n"
           "    <payload numberOfFiles=\"14\" installKBytes=\"2786\"/>\n"
           "    <bundle-version>\n" +
           bundle +
           "    </bundle-version>\n"
           "    <upgrade-bundle/>\n"
           "</pkg-info>\n";
}

// Routes are registered before start, so the first request already finds them. Each handler takes
// mutex_ because it runs on a server thread while the test may be calling the setters.
CatalogServer::CatalogServer() {
    loopback_.server().Get("/catalog.sucatalog.gz", [this](const httplib::Request&, httplib::Response& r) {
        std::lock_guard guard(mutex_);
        r.set_content(catalogBody_, "application/x-gzip");
    });
    loopback_.server().Get(R"(/pkg/(.+))", [this](const httplib::Request& request, httplib::Response& r) {
        std::lock_guard guard(mutex_);
        // matches[1] is the part of the path after /pkg/. A name never set gets a 404 with a small
        // HTML body.
        auto it = packages_.find(request.matches[1]);
        if (it == packages_.end()) {
            r.status = 404;
            r.set_content("<html><body>Not Found</body></html>", "text/html");
        } else {
            r.set_content(it->second, "text/xml");
        }
    });
    loopback_.start();
}

// The value is written as XML property-list text and then gzip-compressed. setCatalogBody instead
// serves its bytes exactly as given.
void CatalogServer::setCatalog(const PlistValue& value) { setCatalogBody(gzip(plist::toXml(value))); }

void CatalogServer::setCatalogBody(const std::string& bytes) {
    std::lock_guard guard(mutex_);
    catalogBody_ = bytes;
}

void CatalogServer::setPackage(const std::string& name, const std::string& document) {
    std::lock_guard guard(mutex_);
    packages_[name] = document;
}

// Filters the loopback request log by path prefix and keeps the log's order, so downloads under
// /files/ are left out.
std::vector<std::string> CatalogServer::packageRequests() const {
    std::vector<std::string> paths;
    for (const auto& r : loopback_.requests())
        if (r.path.starts_with("/pkg/")) paths.push_back(r.path);
    return paths;
}

size_t CatalogServer::catalogRequests() const {
    size_t n = 0;
    for (const auto& r : loopback_.requests()) n += r.path == "/catalog.sucatalog.gz";
    return n;
}

// Only the two XProtect products have package entries whose metadata this server serves. The other
// products point at an example host, and 001-04536 and 071-10001 cover a missing and an empty
// Packages key.
PlistValue typicalCatalog(const CatalogServer& server) {
    const std::string cdn = "https://swdist.example/content/downloads/";
    return catalog(Dict{
        {"041-88800", catalogProduct(cdn + "041-88800/Safari15.smd", Array{catalogPackage(cdn + "041-88800/Safari.pkm")})},
        {"001-04536", catalogProduct(cdn + "001-04536/MRTConfigData.smd", std::nullopt)},
        {"061-26589", catalogProduct(cdn + "061-26589/XProtectPlistConfigData.smd",
                                     Array{catalogPackage(server.packageURL("xprotect-a.pkm"))})},
        {"071-10001", catalogProduct(cdn + "071-10001/Gatekeeper.smd", Array{})},
        {"061-99999", catalogProduct(cdn + "061-99999/XProtectPlistConfigData.smd",
                                     Array{catalogPackage(server.packageURL("xprotect-b.pkm"))})},
    });
}

namespace {
const std::string bundleResources = "Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Resources";

// Version is stored as a real number rather than an integer.
PlistValue meta(int64_t version) {
    return Dict{{"Version", static_cast<double>(version)}, {"JavaWebComponentVersionMinimum", "1.6.0_45-b06"}};
}
}  // namespace

// The Resources folder and Users/u are always created, but the meta property list only when a
// version is given. std::nullopt therefore gives a bundle without its meta file.
FixtureMac::FixtureMac(std::optional<int64_t> version) {
    std::filesystem::create_directories(dir_ / bundleResources);
    if (version) dir_.writeXmlPlist(bundleResources + "/XProtect.meta.plist", meta(*version));
    std::filesystem::create_directories(dir_ / "Users/u");
}

std::filesystem::path FixtureMac::metaPlist() const { return dir_ / (bundleResources + "/XProtect.meta.plist"); }

std::filesystem::path FixtureMac::writeSpareMeta(const std::string& name, int64_t version) const {
    return dir_.writeXmlPlist("spare/" + name, meta(version));
}

namespace {

// These deleters free the writer and the entries on every way out, including the exceptions thrown
// by openInMemory and add.
struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryDeleter {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using Writer = std::unique_ptr<archive, WriterDeleter>;
using Entry = std::unique_ptr<archive_entry, EntryDeleter>;

// Writes the archive into `out` (the writer must have its format set).
void openInMemory(archive* a, std::string& out) {
    // A last block of 1 byte stops libarchive padding the end of the output to a whole block, so
    // the string holds only the archive.
    archive_write_set_bytes_in_last_block(a, 1);
    // The callback appends each buffer to the string passed as user data and reports every byte as
    // taken.
    const auto write = [](archive*, void* user, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<std::string*>(user)->append(static_cast<const char*>(buffer), length);
        return static_cast<la_ssize_t>(length);
    };
    if (archive_write_open2(a, &out, nullptr, write, nullptr, nullptr) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(a));
}

// Only regular files get a size and data. A symlink stores its target, and a character device a
// fixed device number. An inode of 0 leaves the entry's inode unset.
void add(archive* a, const std::string& path, const std::string& content, unsigned type, unsigned mode,
         const std::string& link = {}, int64_t inode = 0, unsigned links = 1) {
    Entry entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), path.c_str());
    archive_entry_set_filetype(entry.get(), type);
    archive_entry_set_perm(entry.get(), mode);
    archive_entry_set_size(entry.get(), type == AE_IFREG ? static_cast<la_int64_t>(content.size()) : 0);
    if (type == AE_IFLNK) archive_entry_set_symlink(entry.get(), link.c_str());
    if (type == AE_IFCHR) archive_entry_set_rdev(entry.get(), makedev(1, 3));
    if (inode) archive_entry_set_ino(entry.get(), inode);
    archive_entry_set_nlink(entry.get(), links);
    if (archive_write_header(a, entry.get()) != ARCHIVE_OK) throw std::runtime_error(archive_error_string(a));
    if (type == AE_IFREG && !content.empty())
        archive_write_data(a, content.data(), content.size());
}

std::string cpioOf(const std::vector<PayloadEntry>& entries, bool gzip) {
    std::string out;
    Writer w(archive_write_new());
    archive_write_set_format_cpio_odc(w.get());
    if (gzip) archive_write_add_filter_gzip(w.get());
    openInMemory(w.get(), out);
    // A hard link is a second name of a file written before it: both share an inode, each
    // counts two links, as cpio records them.
    using Kind = PayloadEntry::Kind;
    std::map<std::string, int64_t> inodes;
    std::set<std::string> linked;
    // The first pass collects the paths that hard links point to, so those files are written with
    // two links.
    for (const auto& e : entries)
        if (e.kind == Kind::hardlink) linked.insert(e.content);
    int64_t inode = 1;
    for (const auto& e : entries) {
        const unsigned links = linked.count(e.path) ? 2 : 1;
        // Inodes start at 2. For a (file) then b (hardlink to a), a gets inode 2 and two links,
        // and b is written with a's inode 2, though the map records 3 for b. A target listed after
        // its link has no inode recorded yet.
        inodes[e.path] = ++inode;
        switch (e.kind) {
        case Kind::file: add(w.get(), e.path, e.content, AE_IFREG, e.mode, {}, inode, links); break;
        case Kind::folder: add(w.get(), e.path, {}, AE_IFDIR, e.mode, {}, inode); break;
        case Kind::symlink: add(w.get(), e.path, {}, AE_IFLNK, 0777, e.content, inode); break;
        case Kind::hardlink: add(w.get(), e.path, {}, AE_IFREG, e.mode, {}, inodes[e.content], 2); break;
        case Kind::device: add(w.get(), e.path, {}, AE_IFCHR, 0666, {}, inode); break;
        }
    }
    archive_write_close(w.get());
    return out;
}

// The most significant byte comes first, so 0x0102 becomes six zero bytes followed by 01 02.
std::string bigEndian(uint64_t word) {
    std::string bytes(8, '\0');
    for (int i = 7; i >= 0; --i, word >>= 8) bytes[static_cast<size_t>(i)] = static_cast<char>(word & 0xFF);
    return bytes;
}

std::string xz(const std::string& bytes) {
    // lzma_stream_buffer_bound gives room for the worst case, so one call with preset 1 and a
    // CRC64 check fits. The string is then cut down to the bytes written.
    std::string out(lzma_stream_buffer_bound(bytes.size()), '\0');
    size_t written = 0;
    if (lzma_easy_buffer_encode(1, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(bytes.data()),
                                bytes.size(), reinterpret_cast<uint8_t*>(out.data()), &written, out.size()) != LZMA_OK)
        throw std::runtime_error("xz");
    out.resize(written);
    return out;
}

}  // namespace

// The header is "pbzx" and an 8-byte flags word with bit 24 set. Each chunk then follows as its
// uncompressed size (bit 24 set when another chunk comes), its stored size, and its bytes. Two
// 100-byte chunks give flags 16777316 and then 100. `compressed` needs one entry per chunk, and
// each chunk must stay under 2^24 bytes so that size and flag do not overlap.
std::string pbzxOf(const std::vector<std::string>& chunks, const std::vector<bool>& compressed) {
    constexpr uint64_t more = uint64_t{1} << 24;
    std::string out = "pbzx" + bigEndian(more);
    for (size_t i = 0; i < chunks.size(); ++i) {
        const std::string stored = compressed[i] ? xz(chunks[i]) : chunks[i];
        out += bigEndian(chunks[i].size() | (i + 1 < chunks.size() ? more : 0));
        out += bigEndian(stored.size());
        out += stored;
    }
    return out;
}

std::string buildPackage(const PackageSpec& spec) {
    std::string payload;
    switch (spec.payload) {
    case PayloadFormat::gzipCpio: payload = cpioOf(spec.entries, true); break;
    case PayloadFormat::plainCpio: payload = cpioOf(spec.entries, false); break;
    case PayloadFormat::pbzx: {
        // Two chunks, as a large payload comes: the first xz-compressed, the second stored.
        const std::string cpio = cpioOf(spec.entries, false);
        // The cpio is cut at the middle: 1001 bytes give a 500-byte compressed chunk and a
        // 501-byte stored one.
        const size_t half = cpio.size() / 2;
        payload = pbzxOf({cpio.substr(0, half), cpio.substr(half)}, {true, false});
        break;
    }
    }
    std::string out;
    Writer w(archive_write_new());
    archive_write_set_format_xar(w.get());
    openInMemory(w.get(), out);
    // PackageInfo is the same short document for every spec, and Bom holds only a marker string.
    const std::string packageInfo = "<pkg-info format-version=\"2\" identifier=\"com.apple.pkg.XProtect\"/>\n";
    // In a product archive, Bom, PackageInfo and Payload sit inside the component folder, after
    // Distribution and the folder's own entry; otherwise they sit at the root.
    const std::string prefix = spec.productArchive ? "XProtectPlistConfigData.pkg/" : "";
    if (spec.productArchive) {
        add(w.get(), "Distribution", "<installer-gui-script minSpecVersion=\"2\"/>\n", AE_IFREG, 0644);
        add(w.get(), "XProtectPlistConfigData.pkg", {}, AE_IFDIR, 0755);
    }
    add(w.get(), prefix + "Bom", "BOMStore", AE_IFREG, 0644);
    add(w.get(), prefix + "PackageInfo", packageInfo, AE_IFREG, 0644);
    add(w.get(), prefix + "Payload", payload, AE_IFREG, 0644);
    archive_write_close(w.get());
    return out;
}

std::vector<PayloadEntry> xprotectPayload(int64_t version, size_t padding) {
    using Kind = PayloadEntry::Kind;
    // The entries start at "." and go down one folder at a time, so every folder comes before what
    // it holds: ./Library, then ./Library/Apple, and so on down to CoreServices.
    std::vector<PayloadEntry> entries = {{".", "", Kind::folder, 0755}};
    std::string path = ".";
    for (const char* part : {"Library", "Apple", "System", "Library", "CoreServices"}) {
        path += std::string("/") + part;
        entries.push_back({path, "", Kind::folder, 0755});
    }
    const std::string bundle = payloadBundlePath;
    entries.push_back({bundle, "", Kind::folder, 0755});
    entries.push_back({bundle + "/Contents", "", Kind::folder, 0755});
    entries.push_back({bundle + "/Contents/Info.plist",
                       plist::toXml(Dict{{"CFBundleShortVersionString", std::to_string(version)}}), Kind::file, 0644});
    entries.push_back({bundle + "/Contents/Resources", "", Kind::folder, 0755});
    entries.push_back({bundle + "/Contents/Resources/XProtect.meta.plist", plist::toXml(meta(version)), Kind::file, 0644});
    // The rule name carries the version, so each version gets a different rule file.
    entries.push_back({bundle + "/Contents/Resources/XProtect.yara",
                       "rule XProtect_Fixture_" + std::to_string(version) + " { condition: false }\n", Kind::file, 0644});
    if (padding > 0) {
        // Each byte is the low byte of a state that three shift-and-xor steps change from a fixed
        // seed. The bytes are therefore the same on every run but compress poorly.
        std::string noise(padding, '\0');
        uint64_t x = 0x9E3779B97F4A7C15ull;
        for (char& c : noise) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            c = static_cast<char>(x);
        }
        entries.push_back({bundle + "/Contents/Resources/padding.bin", std::move(noise), Kind::file, 0644});
    }
    return entries;
}

std::string sha1Hex(const std::string& bytes) {
    Sha1 sha;
    sha.update(bytes);
    return sha.hexDigest();
}

void servePackage(CatalogServer& server, const std::string& name, const std::string& bytes, Delivery delivery) {
    // The handler and every content provider share the body, so it stays alive for downloads still
    // running after this call returns.
    auto body = std::make_shared<const std::string>(bytes);
    server.loopback().server().Get("/files/" + name, [body, delivery](const httplib::Request&, httplib::Response& r) {
        if (delivery == Delivery::whole) return r.set_content(*body, "application/octet-stream");
        // Deliveries other than whole stream in pieces of at most 4096 bytes, and slow sleeps 20
        // ms before each piece.
        r.set_content_provider(body->size(), "application/octet-stream",
                               [body, delivery](size_t offset, size_t length, httplib::DataSink& sink) {
                                   // droppedHalfway sends exactly the first half, and then
                                   // returning false ends the transfer. For 10000 bytes it sends
                                   // 4096 at offset 0, then 904 at offset 4096 (up to 5000), then
                                   // returns false at offset 5000.
                                   if (delivery == Delivery::droppedHalfway && offset >= body->size() / 2) return false;
                                   if (delivery == Delivery::slow)
                                       std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                   const size_t n = std::min<size_t>({length, 4096, body->size() - offset});
                                   if (delivery == Delivery::droppedHalfway && offset + n > body->size() / 2)
                                       return sink.write(body->data() + offset, body->size() / 2 - offset);
                                   return sink.write(body->data() + offset, n);
                               });
    });
}

void offerPackage(CatalogServer& server, const std::string& name, const std::string& version,
                  std::optional<int64_t> size, std::optional<std::string> digest) {
    // Size and Digest are added only when given, so a package can be offered without either. The
    // new catalog replaces any catalog set earlier.
    Dict package{{"MetadataURL", server.packageURL("xprotect.pkm")}, {"URL", packageFileURL(server, name)}};
    if (size) package.emplace_back("Size", *size);
    if (digest) package.emplace_back("Digest", *digest);
    server.setCatalog(catalog(Dict{{"061-1", catalogProduct("https://swdist.example/061-1/XProtectPlistConfigData.smd",
                                                             Array{std::move(package)})}}));
    server.setPackage("xprotect.pkm", packageInfoDocument(version));
}

}  // namespace tarnwick::test
