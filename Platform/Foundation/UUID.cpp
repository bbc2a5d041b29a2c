/*
 * Writes a random UUID into 36 characters plus the closing NUL.
 */
#include "UUID.h"

#include <uuid/uuid.h>

namespace fnd {

std::string createUUIDString() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_upper(id, text);
    return text;
}

}  // namespace fnd
