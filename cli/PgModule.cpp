// The PostgreSQL driver as a module of the engine's tool, loaded by
// LazyPgDriver the first time a server alias is opened.
#include "pg/PgDriver.h"

extern "C" __attribute__((visibility("default"))) const engine::ServerDriver*
qg_pg_server_driver() {
    return &engine::kPgServerDriver;
}
