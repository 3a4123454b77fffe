#include "catalogue/MediaInfoLibrary.h"

#include "platform/Desktop.h"

#include <clocale>
#include <cstring>
#include <dlfcn.h>
#include <langinfo.h>

namespace {

// From the library's C interface (MediaInfoDLL.h), narrow-character flavour.
enum StreamKind : int { StreamGeneral = 0, StreamVideo = 1 };
enum InfoKind : int { InfoName = 0, InfoText = 1 };

using NewFunction = void *(*)();
using OpenFunction = size_t (*)(void *, const char *);
using GetFunction = const char *(*)(void *, int, size_t, const char *, int, int);
using CloseFunction = void (*)(void *);
using DeleteFunction = void (*)(void *);
using OptionFunction = const char *(*)(void *, const char *, const char *);

template <typename Function> Function resolve(void *library, const char *name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

// The library converts narrow paths with the C library's character type; paths are UTF-8.
void ensureUtf8CharacterType() {
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

} // namespace

struct MediaInfoLibrary::Api {
    NewFunction create;
    OpenFunction open;
    GetFunction get;
    CloseFunction close;
    DeleteFunction destroy;
    OptionFunction option;
};

MediaInfoLibrary::MediaInfoLibrary(QString file)
    : m_libraryFile(std::move(file)) {}

MediaInfoLibrary::~MediaInfoLibrary() {
    m_api.reset();
    if (library != nullptr)
        dlclose(library);
}

bool MediaInfoLibrary::load() {
    if (m_api != nullptr)
        return true;
    if (library == nullptr)
        library = dlopen(m_libraryFile.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    const Api resolved{
        resolve<NewFunction>(library, "MediaInfoA_New"),
        resolve<OpenFunction>(library, "MediaInfoA_Open"),
        resolve<GetFunction>(library, "MediaInfoA_Get"),
        resolve<CloseFunction>(library, "MediaInfoA_Close"),
        resolve<DeleteFunction>(library, "MediaInfoA_Delete"),
        resolve<OptionFunction>(library, "MediaInfoA_Option"),
    };
    if (!resolved.create || !resolved.open || !resolved.get || !resolved.close || !resolved.destroy)
        return false;
    ensureUtf8CharacterType();
    m_api = std::make_unique<Api>(resolved);
    return true;
}

void MediaInfoLibrary::readMediaInfo(MovieEntry &entry, Desktop &desktop) {
    if (!load()) {
        desktop.showMessage(QStringLiteral("ERROR -> MediaInfo"));
        return;
    }
    void *handle = m_api->create();
    // The running time and frame size are in the headers: no need to scan the whole file,
    // which for a large or damaged file takes long on the GUI thread.
    m_api->option(handle, "ParseSpeed", "0");
    // A file that cannot be opened is not special: every query then answers empty.
    m_api->open(handle, entry.fileName.toUtf8().constData());
    // The library owns the returned texts only until the next call: copy each at once.
    const auto get = [&](int stream, const char *parameter) {
        return QString::fromUtf8(m_api->get(handle, stream, 0, parameter, InfoText, InfoName));
    };
    entry.length = get(StreamGeneral, "Duration/String3").left(8);
    entry.resolution = get(StreamVideo, "Width") + QLatin1Char('x') + get(StreamVideo, "Height");
    m_api->close(handle);
    m_api->destroy(handle);
}
