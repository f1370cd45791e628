/*
 * Destroys the connection and builds a new one at the same address.
 */
#include "panel/connection.h"

#include <memory>

namespace varnik::panel {

link::Connection conn;

void RenewConnection() {
    std::destroy_at(&conn);
    std::construct_at(&conn);
}

} // namespace varnik::panel
