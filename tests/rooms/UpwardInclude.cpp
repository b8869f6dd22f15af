// Built by the rooms' include test only: the data room may include itself, never the tables above.
#include "model/Convert.h"
#include "tables/Standings.h"
