// Keeps the library non-empty while its records are placeholders.
#include "connection/Records.h"
