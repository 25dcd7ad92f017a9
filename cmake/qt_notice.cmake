# What the notice that goes with a program linked with a Qt of packaging/qt/build.bash says of that
# Qt, as its build recorded it in its licenses/ folder. Sets:
#   ORVANEL_QT_VERSION, ORVANEL_QT_DEBIAN_VERSION  Qt's version, and its Debian source's
#   ORVANEL_QT_OPTIONS    the build's options, one to a line, indented
#   ORVANEL_QT_PATCHES    the changes made to the source, as patches
#   ORVANEL_QT_SOURCE     the source package's description file
#   ORVANEL_QT_LGPL, ORVANEL_QT_GPL  the licence texts
#   ORVANEL_QT_THIRD_PARTY  the licences of the libraries built into Qt, each under a heading
get_target_property(qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
cmake_path(GET qt_core PARENT_PATH qt_lib)
cmake_path(GET qt_lib PARENT_PATH qt_prefix)
set(qt_licenses ${qt_prefix}/licenses)
file(STRINGS ${qt_licenses}/VERSION ORVANEL_QT_DEBIAN_VERSION)
set(ORVANEL_QT_VERSION ${Qt6_VERSION})
file(STRINGS ${qt_licenses}/OPTIONS qt_options)
list(JOIN qt_options "\n    " ORVANEL_QT_OPTIONS)
file(GLOB third_party RELATIVE ${qt_licenses} ${qt_licenses}/*-*)
list(REMOVE_ITEM third_party LGPL-3.0-only.txt GPL-3.0-only.txt qt6-base_${ORVANEL_QT_DEBIAN_VERSION}.dsc)
file(READ ${qt_licenses}/qt6-base_${ORVANEL_QT_DEBIAN_VERSION}.dsc ORVANEL_QT_SOURCE)
file(READ ${qt_licenses}/PATCHES ORVANEL_QT_PATCHES)
set(ORVANEL_QT_THIRD_PARTY)
foreach(file IN LISTS third_party)
    file(READ ${qt_licenses}/${file} text)
    string(APPEND ORVANEL_QT_THIRD_PARTY "\n\n==== ${file}\n\n${text}")
endforeach()
file(READ ${qt_licenses}/LGPL-3.0-only.txt ORVANEL_QT_LGPL)
file(READ ${qt_licenses}/GPL-3.0-only.txt ORVANEL_QT_GPL)
