# Writes the country list (G_COUNTRY) from Debian's iso-codes data into the SQL file named by -DOUT=...
# Run at build time: cmake -DOUT=<file.sql> [-DISO_JSON=<iso_3166-1.json>] -P 041_countries.cmake
if(NOT OUT)
  message(FATAL_ERROR "041_countries.cmake: pass -DOUT=<sql file>")
endif()
if(NOT ISO_JSON)
  set(ISO_JSON "/usr/share/iso-codes/json/iso_3166-1.json")
endif()
if(NOT EXISTS "${ISO_JSON}")
  message(FATAL_ERROR "041_countries.cmake: ${ISO_JSON} not found (install the iso-codes package)")
endif()

file(READ "${ISO_JSON}" _json)
string(JSON _count LENGTH "${_json}" "3166-1")
if(_count LESS 1)
  message(FATAL_ERROR "041_countries.cmake: no countries in ${ISO_JSON}")
endif()

# SQL text literal: single quotes doubled.
function(_velnor_sql_text out value)
  string(REPLACE "'" "''" _v "${value}")
  set(${out} "'${_v}'" PARENT_SCOPE)
endfunction()

set(_sql "/* Countries, generated from ${ISO_JSON}; do not edit. */\n")
string(APPEND _sql "CREATE TABLE G_COUNTRY (\n"
  "  ISO VARCHAR(2) NOT NULL,\n"
  "  COUNTRY_NAME VARCHAR(100) NOT NULL,\n"
  "  PRINTABLE_COUNTRY_NAME VARCHAR(100) NOT NULL,\n"
  "  ISO3 VARCHAR(3),\n"
  "  NUMCODE INTEGER,\n"
  "  CONSTRAINT PK_G_COUNTRY PRIMARY KEY (ISO)\n"
  ");\n")

math(EXPR _last "${_count} - 1")
foreach(_i RANGE ${_last})
  string(JSON _iso GET "${_json}" "3166-1" ${_i} "alpha_2")
  string(JSON _iso3 GET "${_json}" "3166-1" ${_i} "alpha_3")
  string(JSON _name GET "${_json}" "3166-1" ${_i} "name")
  string(JSON _num GET "${_json}" "3166-1" ${_i} "numeric")
  # The everyday name where the standard gives one ("Bolivia" rather than "Bolivia, Plurinational State of").
  string(JSON _common ERROR_VARIABLE _noCommon GET "${_json}" "3166-1" ${_i} "common_name")
  if(_noCommon OR _common STREQUAL "")
    set(_printable "${_name}")
  else()
    set(_printable "${_common}")
  endif()
  if(NOT _iso MATCHES "^[A-Z][A-Z]$" OR NOT _iso3 MATCHES "^[A-Z][A-Z][A-Z]$" OR NOT _num MATCHES "^[0-9]+$")
    message(FATAL_ERROR "041_countries.cmake: unexpected entry ${_i} in ${ISO_JSON}")
  endif()
  math(EXPR _numValue "${_num} + 0")
  _velnor_sql_text(_qName "${_name}")
  _velnor_sql_text(_qPrintable "${_printable}")
  string(APPEND _sql "INSERT INTO G_COUNTRY (ISO, COUNTRY_NAME, PRINTABLE_COUNTRY_NAME, ISO3, NUMCODE) VALUES ("
    "'${_iso}', ${_qName}, ${_qPrintable}, '${_iso3}', ${_numValue});\n")
endforeach()

file(WRITE "${OUT}.tmp" "${_sql}")
file(RENAME "${OUT}.tmp" "${OUT}")
