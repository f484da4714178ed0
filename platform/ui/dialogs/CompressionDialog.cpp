/*
 * Turns a CompressionRequest into a small modal form, and the confirmed form back into a
 * CompressionChoice. An installed hook answers first, before the tests for a GUI application and
 * for an empty codec list. Otherwise the controls are filled from the request, and one local
 * function, refresh, enables them according to the chosen codec, the caller's offers and the check
 * boxes. That enabled state also decides the result: on OK, a disabled value control gives the
 * default quality or 0, whatever number it still shows.
 */
#include "platform/ui/dialogs/CompressionDialog.h"

#include "platform/ui/detail/WidgetImpl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iostream>

namespace platform::ui {

namespace {

// Shared by setCompressionHook and compressionDialog without a lock, so both belong on one thread.
CompressionHook g_compressionHook;

// Quality is shown in percent of the best.
constexpr int kQualityPercentSteps = 100;
constexpr int kMaxKeyFrameInterval = 10000;
// Times 1024 this is 1,024,000,000 bytes per second, which still fits the 32-bit dataRate.
constexpr int kMaxDataRateKilobytes = 1000000;
constexpr std::int32_t kBytesPerKilobyte = 1024;

} // namespace

CompressionHook setCompressionHook(CompressionHook hook)
{
    CompressionHook old = std::move(g_compressionHook);
    g_compressionHook = std::move(hook);
    return old;
}

std::optional<CompressionChoice> compressionDialog(const CompressionRequest& request)
{
    if (g_compressionHook)
        return g_compressionHook(request);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::cerr << "Video Compression: no window system to ask the user\n";
        return std::nullopt;
    }
    if (request.codecs.empty())
        return std::nullopt;

    // An owner whose Qt control is gone gives null here, and the dialog then opens without a
    // parent.
    QWidget* owner = request.owner != nullptr ? request.owner->impl().widget.data() : QApplication::activeWindow();
    QDialog dialog(owner != nullptr ? owner->window() : nullptr);
    dialog.setWindowTitle("Video Compression");
    auto* form = new QFormLayout;
    auto* codecs = new QComboBox;
    for (const CompressionCodec& codec : request.codecs)
        codecs->addItem(QString::fromStdString(codec.name));
    // An index past the end starts at the first codec, which exists because an empty list has
    // already returned.
    codecs->setCurrentIndex(static_cast<int>(request.codecIndex < request.codecs.size() ? request.codecIndex : 0));
    form->addRow("Compressor:", codecs);

    auto* quality = new QSpinBox;
    quality->setRange(0, kQualityPercentSteps);
    quality->setSuffix(" %");
    auto* ownQuality = new QCheckBox("Codec's own quality");
    ownQuality->setChecked(request.quality == CompressionRequest::kDefaultQuality);
    // Whole percents drop the remainder: 7550 * 100 / 10000 shows 75, which comes back as 7500.
    // The codec's own quality, -1, shows 100 beside a ticked box.
    quality->setValue(request.quality == CompressionRequest::kDefaultQuality
                          ? kQualityPercentSteps
                          : request.quality * kQualityPercentSteps / CompressionRequest::kBestQuality);
    auto* qualityRow = new QHBoxLayout;
    qualityRow->addWidget(quality);
    qualityRow->addWidget(ownQuality);
    form->addRow("Compression Quality:", qualityRow);

    auto* keyFrames = new QCheckBox("Key Frame Every");
    auto* keyFrameInterval = new QSpinBox;
    keyFrameInterval->setRange(1, kMaxKeyFrameInterval);
    keyFrameInterval->setSuffix(" frames");
    keyFrames->setChecked(request.keyFrameInterval > 0);
    keyFrameInterval->setValue(request.keyFrameInterval > 0 ? request.keyFrameInterval : 1);
    form->addRow(keyFrames, keyFrameInterval);

    auto* dataRateOn = new QCheckBox("Data Rate");
    auto* dataRate = new QSpinBox;
    dataRate->setRange(1, kMaxDataRateKilobytes);
    dataRate->setSuffix(" KB/sec");
    dataRateOn->setChecked(request.dataRate > 0);
    // 150000 bytes per second shows as 146 KB. Below 1024 the division gives 0, which the spin
    // box's range raises to 1.
    dataRate->setValue(request.dataRate > 0 ? request.dataRate / kBytesPerKilobyte : 1);
    form->addRow(dataRateOn, dataRate);

    // Only what the chosen codec takes, and what the caller offers, is enabled.
    const auto refresh = [&] {
        const CompressionCodec& codec = request.codecs[static_cast<std::size_t>(std::max(codecs->currentIndex(), 0))];
        ownQuality->setEnabled(codec.takesQuality);
        quality->setEnabled(codec.takesQuality && !ownQuality->isChecked());
        const bool keys = request.offerKeyFrameInterval && codec.takesKeyFrameInterval;
        keyFrames->setEnabled(keys);
        keyFrameInterval->setEnabled(keys && keyFrames->isChecked());
        const bool rate = request.offerDataRate && codec.takesDataRate;
        dataRateOn->setEnabled(rate);
        dataRate->setEnabled(rate && dataRateOn->isChecked());
    };
    QObject::connect(codecs, &QComboBox::currentIndexChanged, &dialog, [&](int) { refresh(); });
    QObject::connect(ownQuality, &QCheckBox::toggled, &dialog, [&](bool) { refresh(); });
    QObject::connect(keyFrames, &QCheckBox::toggled, &dialog, [&](bool) { refresh(); });
    QObject::connect(dataRateOn, &QCheckBox::toggled, &dialog, [&](bool) { refresh(); });
    // The signals are connected after the starting values are set, so this call is what first
    // applies the enabling rules.
    refresh();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The dialog takes over the layouts and, through them, the controls made above with plain new,
    // and deletes them with itself.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    CompressionChoice choice;
    choice.codecIndex = static_cast<std::size_t>(std::max(codecs->currentIndex(), 0));
    // Enabled means that the codec takes a quality and the user has not left it to the codec. 75 %
    // gives 75 * 10000 / 100 = 7500.
    choice.quality = quality->isEnabled() ? quality->value() * CompressionRequest::kBestQuality / kQualityPercentSteps
                                          : CompressionRequest::kDefaultQuality;
    choice.keyFrameInterval = keyFrameInterval->isEnabled() ? keyFrameInterval->value() : 0;
    choice.dataRate = dataRate->isEnabled() ? dataRate->value() * kBytesPerKilobyte : 0;
    return choice;
}

} // namespace platform::ui
