// wordjoin: a HexHLo word list run together into HexHLr, in a window.
#include "ui/application.h"
#include "ui/converter_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tavik::setUpApplication(app);
    tavik::ConverterWindow window(tavik::wordjoinForm());
    window.show();
    return app.exec();
}
