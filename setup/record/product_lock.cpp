/*
 * Turns a product's name into a lock on its folder of records, which is made first so that there
 * is something to lock.
 */
#include "setup/record/product_lock.h"

#include "setup/record/record_store.h"

namespace setup::record {

std::string ProductLockFolder(std::string_view product) {
    return ProductFolder(product);
}

uint32_t LockProduct(plat::fs::FolderLocks& locks, std::string_view product) {
    if (uint32_t failed = MakeProductFolder(product))
        return failed;
    return locks.Lock(plat::fs::HostPath{ProductLockFolder(product)});
}

} // namespace setup::record
