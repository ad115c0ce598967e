# The one SQLite library of the program and the tests, compiled here from the one-file form that
# scripts/setup makes from Debian's source package, and linked statically: a second copy in the
# process (the system's shared library) would not see this copy's POSIX locks and would break them.
# Debian's own options, with room for every table file of a transaction attached to one commit.
set(VL_SQLITE_DIR "${PROJECT_SOURCE_DIR}/third_party/sqlite" CACHE PATH "Folder holding sqlite3.c and sqlite3.h")
if(NOT EXISTS "${VL_SQLITE_DIR}/sqlite3.c")
  message(FATAL_ERROR "${VL_SQLITE_DIR}/sqlite3.c is missing: run scripts/setup")
endif()
add_library(vl_sqlite3 STATIC "${VL_SQLITE_DIR}/sqlite3.c")
target_include_directories(vl_sqlite3 SYSTEM BEFORE PUBLIC "${VL_SQLITE_DIR}")
# Optimised and without the sanitizers whatever the build: it is not our code, and it is large.
set_property(TARGET vl_sqlite3 PROPERTY COMPILE_OPTIONS -O2 -w -fno-strict-aliasing)
target_compile_definitions(vl_sqlite3 PRIVATE
  SQLITE_MAX_ATTACHED=125
  SQLITE_THREADSAFE=1
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_SECURE_DELETE
  SQLITE_ENABLE_COLUMN_METADATA
  SQLITE_ENABLE_FTS3 SQLITE_ENABLE_FTS3_PARENTHESIS SQLITE_ENABLE_FTS4 SQLITE_ENABLE_FTS5
  SQLITE_ENABLE_RTREE=1 SQLITE_SOUNDEX=1
  SQLITE_ENABLE_UNLOCK_NOTIFY
  SQLITE_OMIT_LOOKASIDE=1
  SQLITE_ENABLE_DBSTAT_VTAB
  SQLITE_ALLOW_ROWID_IN_VIEW
  SQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
  SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_USE_URI=1
  SQLITE_MAX_SCHEMA_RETRY=25
  SQLITE_ENABLE_PREUPDATE_HOOK
  SQLITE_ENABLE_SESSION
  SQLITE_ENABLE_STMTVTAB
  SQLITE_MAX_VARIABLE_NUMBER=250000
  HAVE_USLEEP=1 HAVE_LOCALTIME_R=1 HAVE_GMTIME_R=1 HAVE_FDATASYNC=1 HAVE_STRCHRNUL=1
)
find_package(Threads REQUIRED)
target_link_libraries(vl_sqlite3 PUBLIC Threads::Threads m)
