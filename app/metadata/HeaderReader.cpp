/*
 * Dispatches a HeaderReader kind to its format's getmeta function, storing any failure beside the
 * record that reader filled; None returns both untouched and empty.
 */
#include "metadata/MetadataReaders.h"

namespace sonavue {

HeaderResult readHeader(HeaderReader reader, const std::string& path) {
  HeaderResult result;
  switch (reader) {
    case HeaderReader::Mp3: result.failure = getmetaMP3(path, result.info); break;
    case HeaderReader::Flac: result.failure = getmetaFLAC(path, result.info); break;
    case HeaderReader::Ape: result.failure = getmetaAPE(path, result.info); break;
    case HeaderReader::Container: result.failure = getmetaContainer(path, result.info); break;
    case HeaderReader::None: break;
  }
  return result;
}

}  // namespace sonavue
