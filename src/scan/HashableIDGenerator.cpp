/*
 * A leaked process-wide counter whose mutex makes each increment unique. The first identifier is
 * 1, because the counter starts at 0 and is pre-incremented.
 */
#include "scan/HashableIDGenerator.h"

namespace tarnwick {

HashableIDGenerator& HashableIDGenerator::shared() {
    static HashableIDGenerator* generator = new HashableIDGenerator;  // scans may outlive main()
    return *generator;
}

int64_t HashableIDGenerator::generateId() {
    std::lock_guard lock(lock_);
    return ++nextId;
}

int64_t HashableIDGenerator::lastId() {
    std::lock_guard lock(lock_);
    return nextId;
}

}  // namespace tarnwick
