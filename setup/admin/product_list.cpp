/*
 * Turns the stored install records into a sorted, tab-separated list of products. Each record
 * folder is loaded and reduced to one product with a state text, and folders without a record drop
 * out. A failure to list the folders ends the run with an error, while a record that cannot be
 * used only shows in its own line's state.
 */
#include "setup/admin/product_list.h"

#include "platform/fs/error_codes.h"
#include "setup/admin/admin_status.h"
#include "setup/console_dialogs.h"
#include "setup/record/install_record.h"
#include "setup/record/record_store.h"

#include <algorithm>
#include <optional>
#include <ostream>

namespace setup::admin {
namespace {

namespace fs = plat::fs;

// A loaded record settles the state before any error code is looked at. Otherwise the problem, if
// there is one, follows the code: error 5 with problem "x" gives "not trusted: Error (5) (x)".
std::string StateOf(const record::LoadedRecord& loaded) {
    if (loaded.record)
        return loaded.finished ? "installed" : "unfinished";
    const std::string why = loaded.problem.empty() ? "" : " (" + loaded.problem + ")";
    if (loaded.error == fs::ERROR_ACCESS_DENIED)
        return "not trusted: Error (5)" + why;
    return "unreadable: Error (" + std::to_string(loaded.error) + ")" + why;
}

// The product whose record lies in `folderName`; nothing when the folder holds no record.
std::optional<ListedProduct> ListedIn(const std::string& folderName) {
    const record::LoadedRecord loaded = record::LoadRecordIn(folderName);
    // Only these two codes mean that no record is there. Any other error still yields a product,
    // so an unusable record stays visible.
    if (loaded.error == fs::ERROR_FILE_NOT_FOUND || loaded.error == fs::ERROR_PATH_NOT_FOUND)
        return std::nullopt;
    ListedProduct product;
    product.state = StateOf(loaded);
    if (!loaded.record) {
        // Nothing read from a record that cannot be used is shown: the folder's name is the
        // product's with its escapes, which are undone where they can be.
        product.name = record::UnescapeField(folderName).value_or(folderName);
        return product;
    }
    product.name = loaded.record->product;
    product.version = loaded.record->version;
    product.folder = loaded.record->destination;
    product.date = loaded.record->installed;
    return product;
}

} // namespace

std::string ListField(const std::string& value) {
    if (value.empty())
        return "-";
    // "-" already stands for an empty value, so a field with that very text needs another form.
    if (value == "-")
        return "%2D";
    return record::EscapeField(value);
}

std::vector<ListedProduct> InstalledProducts(uint32_t& error) {
    const record::ProductFolders folders = record::ListProductFolders();
    error = folders.error;
    std::vector<ListedProduct> products;
    for (const std::string& name : folders.names)
        if (auto product = ListedIn(name))
            products.push_back(std::move(*product));
    // Names compare byte by byte, so "Zeta" comes before "alpha".
    std::sort(products.begin(), products.end(),
              [](const ListedProduct& a, const ListedProduct& b) { return a.name < b.name; });
    return products;
}

std::string ListLine(const ListedProduct& product) {
    return ListField(product.name) + "\t" + ListField(product.version) + "\t" +
           ListField(product.folder) + "\t" + ListField(product.date) + "\t" +
           ListField(product.state);
}

int ListProducts(std::ostream& out, std::ostream& errors) {
    uint32_t error = 0;
    const std::vector<ListedProduct> products = InstalledProducts(error);
    // Checked before any line is written, so a failed listing leaves `out` untouched.
    if (error != fs::ERROR_SUCCESS) {
        errors << ConsoleLine("Error (" + std::to_string(error) +
                              ") Could Not Read Install Records: " + record::ProductsFolder())
               << std::endl;
        return kAdminFailed;
    }
    for (const ListedProduct& product : products)
        out << ListLine(product) << "\n";
    out.flush();
    return kAdminDone;
}

} // namespace setup::admin
