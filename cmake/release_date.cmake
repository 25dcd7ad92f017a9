# The release is the project's version, dated by the heading of CHANGELOG.md's newest entry,
# "## VERSION - YYYY-MM-DD"; the record, the manual page, the Debian changelog and the dates in the
# packages all take it from here. Sets:
#   ORVANEL_RELEASE_DATE          YYYY-MM-DD
#   ORVANEL_RELEASE_EPOCH         the midnight (UTC) that starts the release day, in seconds since 1970
#   ORVANEL_RELEASE_DATE_RFC2822  the same midnight as the Debian changelog writes it
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md newest_heading REGEX "^## " LIMIT_COUNT 1)
if(NOT newest_heading MATCHES "^## ([^ ]+) - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "CHANGELOG.md: the newest entry's heading \"${newest_heading}\" is not \"## VERSION - YYYY-MM-DD\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md's newest entry is ${CMAKE_MATCH_1}, the project's version ${PROJECT_VERSION}")
endif()
set(ORVANEL_RELEASE_DATE "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
set(year ${CMAKE_MATCH_2})
set(day ${CMAKE_MATCH_4})
math(EXPR month "1${CMAKE_MATCH_3} - 100")
math(EXPR day_number "1${day} - 100")
# Days since 1970-01-01, counted in years that start on 1 March so that the leap day comes last
# (Hinnant's days_from_civil); the midnight that starts the release day is its time stamp.
set(march_year ${year})
set(march_month ${month})
if(month LESS 3)
    math(EXPR march_year "${year} - 1")
    math(EXPR march_month "${month} + 12")
endif()
math(EXPR release_days "365 * ${march_year} + ${march_year} / 4 - ${march_year} / 100 + ${march_year} / 400
    + (153 * (${march_month} - 3) + 2) / 5 + ${day_number} - 1 - 719468")
math(EXPR ORVANEL_RELEASE_EPOCH "${release_days} * 86400")
# The Debian changelog dates in RFC 2822 form; 1970-01-01 was a Thursday.
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(weekday_names Thu Fri Sat Sun Mon Tue Wed)
math(EXPR month_index "${month} - 1")
list(GET month_names ${month_index} month_name)
math(EXPR weekday "${release_days} % 7")
list(GET weekday_names ${weekday} weekday_name)
set(ORVANEL_RELEASE_DATE_RFC2822 "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000")
