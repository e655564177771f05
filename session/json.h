/*
 * json.h - the JSON library as the session code uses it, and the checked
 * readers of the known keys.  Internal to the session library.
 *
 * Each reader is given the value and its place in the file ("view.xmag")
 * and throws Error naming that place when the value is of the wrong type
 * or out of range.
 */
#ifndef SESSION_JSON_H
#define SESSION_JSON_H

#include "session/session.h"

#include <nlohmann/json.hpp>

#include <string>

namespace session {

/* Objects keep their keys in the order written. */
using json = nlohmann::ordered_json;

/* A whole number from lo to hi. */
long long whole(const json &v, const std::string &where, long long lo, long long hi);

/* A finite number; not negative unless negative_ok. */
double number(const json &v, const std::string &where, bool negative_ok);

/* read.cpp: every known key of doc (an object) into s. */
void read_known(const json &doc, Session &s);

} // namespace session

#endif
