#include "picture/LoadedPicture.h"

#include "base/Errors.h"
#include "picture/Fit.h"
#include "picture/PictureReader.h"

#include <QFileInfo>

namespace kuvaro {

LoadedPicture loadPicture(const PictureSource& source, QSize frame, double ratio, const ReadProgress& progress)
{
    // The display copy is built while the lines are read, not in a second
    // pass over the whole picture.
    DisplayBuilder builder(frame, ratio);
    ReadRequest request;
    request.progress = progress;
    request.watch = &builder;

    LoadedPicture loaded;
    if (source.path.isEmpty()) {
        loaded.picture = pictureFromImage(source.image, request);
        loaded.name = QStringLiteral("Zwischenablage");
    } else {
        loaded.picture = readPictureFile(source.path, request);
        loaded.path = QFileInfo(source.path).absoluteFilePath();
        loaded.name = loaded.path;
    }
    if (loaded.picture.isNull())
        throw invalidPicture();
    loaded.display = builder.take();
    // The builder fitted the picture when it learnt its size; without a
    // display copy from it the same fit is computed here.
    loaded.scale = loaded.display.image.isNull() ? fitScale(frame, loaded.pristine().size()) : loaded.display.viewScale;
    loaded.viewSize = fittedViewSize(loaded.pristine().size(), loaded.scale);
    return loaded;
}

} // namespace kuvaro
