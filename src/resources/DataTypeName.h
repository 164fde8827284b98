// Wire names of the query kinds ("DataType" of a request, "ResponseType" of a
// reply).
#ifndef CFDI33_RESOURCES_DATATYPENAME_H
#define CFDI33_RESOURCES_DATATYPENAME_H

#include <CFDI33/CFDI33.h>

#include <cpprest/details/basic_types.h>

namespace CFDI33::Impl {

// Raises code 18 for a value that has no wire name.
const utility::char_t* DataTypeName(AdditionalResourcesDataType type);

}  // namespace CFDI33::Impl

#endif
