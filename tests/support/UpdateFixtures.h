#pragma once
// Software-update fixtures: catalogs, package-info documents and installer packages in Apple's
// shape, a loopback server that serves them, and a Mac folder with an XProtect bundle.
#include "platform/PropertyList.h"
#include "support/TestSupport.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tarnwick::test {

// A catalog package entry pointing at a package-info document.
PlistValue catalogPackage(const std::string& metadataURL);

// A catalog product entry; with `packages` absent the entry has no "Packages" key at all.
PlistValue catalogProduct(const std::string& serverMetadataURL, std::optional<PlistValue::Array> packages);

// A whole catalog around the product entries, in their order.
PlistValue catalog(PlistValue::Dictionary products);

// An XProtect configuration-data package-info document; without a version it has no `bundle`.
std::string packageInfoDocument(const std::optional<std::string>& version);

// Serves a catalog at /catalog.sucatalog.gz and package-info documents under /pkg/. Bodies may be
// changed while it serves.
class CatalogServer {
public:
    CatalogServer();

    std::string catalogURL() const { return loopback_.url("/catalog.sucatalog.gz"); }
    std::string packageURL(const std::string& name) const { return loopback_.url("/pkg/" + name); }

    // The catalog as Apple serves it: gzip of a property list.
    void setCatalog(const PlistValue& value);
    void setCatalogBody(const std::string& bytes);
    void setPackage(const std::string& name, const std::string& document);

    // Paths of the package-info documents asked for so far.
    std::vector<std::string> packageRequests() const;
    size_t catalogRequests() const;

    LoopbackServer& loopback() { return loopback_; }

private:
    LoopbackServer loopback_;
    mutable std::mutex mutex_;
    std::string catalogBody_;
    std::map<std::string, std::string> packages_;
};

// The catalog of the usual tests: products of other kinds (one without Packages), then two
// XProtect configuration-data products whose package-info documents are "xprotect-a.pkm" and
// "xprotect-b.pkm", in that order.
PlistValue typicalCatalog(const CatalogServer& server);

// A Mac folder whose XProtect bundle (the macOS 10.15 place) has the given version.
class FixtureMac {
public:
    explicit FixtureMac(std::optional<int64_t> version);
    const std::filesystem::path& root() const { return dir_.path(); }
    std::filesystem::path metaPlist() const;
    // A meta property list of that version, written outside the bundle (for a fake installer).
    std::filesystem::path writeSpareMeta(const std::string& name, int64_t version) const;
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
};

// One entry of a package's payload.
struct PayloadEntry {
    enum class Kind { file, folder, symlink, hardlink, device };
    std::string path;  // as stored, e.g. "./Library/.../XProtect.bundle/Contents/Info.plist"
    std::string content;  // a file's bytes; a link's target
    Kind kind = Kind::file;
    unsigned mode = 0644;
};

enum class PayloadFormat { gzipCpio, pbzx, plainCpio };

// An installer package built with libarchive's writer: a flat package (Bom, PackageInfo, Payload),
// or a product archive (Distribution and one component package holding them).
struct PackageSpec {
    std::vector<PayloadEntry> entries;
    PayloadFormat payload = PayloadFormat::gzipCpio;
    bool productArchive = false;
};
std::string buildPackage(const PackageSpec& spec);

// A pbzx stream of these chunks, each xz-compressed or stored as it is.
std::string pbzxOf(const std::vector<std::string>& chunks, const std::vector<bool>& compressed);

// The place of the bundle in XProtect's payload, as the package-info document names it.
inline const std::string payloadBundlePath = "./Library/Apple/System/Library/CoreServices/XProtect.bundle";

// The payload of an XProtect release of that version: the bundle's folders, Info.plist, the meta
// property list and a rule file, below `payloadBundlePath`, after the folders above it. `padding`
// bytes of incompressible data are added as a resource of their own.
std::vector<PayloadEntry> xprotectPayload(int64_t version, size_t padding = 0);

// SHA-1 of the bytes as 40 lower-case hex digits.
std::string sha1Hex(const std::string& bytes);

// How the server hands a package over.
enum class Delivery { whole, droppedHalfway, slow };

// Serves packages at /files/NAME beside a CatalogServer's catalog and documents.
void servePackage(CatalogServer& server, const std::string& name, const std::string& bytes,
                  Delivery delivery = Delivery::whole);
inline std::string packageFileURL(const CatalogServer& server, const std::string& name) {
    return server.catalogURL().substr(0, server.catalogURL().rfind('/')) + "/files/" + name;
}

// A catalog whose one XProtect product offers the package at /files/NAME with that size and
// digest, and whose package-info document ("xprotect.pkm") offers `version`.
void offerPackage(CatalogServer& server, const std::string& name, const std::string& version,
                  std::optional<int64_t> size, std::optional<std::string> digest);

}  // namespace tarnwick::test
