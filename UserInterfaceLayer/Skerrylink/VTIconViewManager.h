/*
 * Frames are added and a default index is set first, then setAnimates starts or stops the loop.
 * The view is watched, not owned: once it is deleted, drawing does nothing and isHidden answers
 * true.
 */
#pragma once
// Runs a loop of pictures in one image view of a window (the main window's logo).
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>

#include <memory>

namespace serialclock {
class Timer;
}

class VTIconViewManager {
  public:
    explicit VTIconViewManager(QLabel* imageView);
    // Defined in the source file, where Timer is a complete type, as the unique_ptr needs.
    ~VTIconViewManager();

    void addImage(const QImage& image);
    void insertImageAtIndex(const QImage& image, int index);
    void removeObjectAtIndex(int index);
    int defaultIndex() const { return defaultIndex_; }
    void setDefaultIndex(int index) { defaultIndex_ = index; }
    int fps() const { return fps_; }
    // Read when the loop starts; a running one keeps its period.
    void setFPS(int framesPerSecond) { fps_ = framesPerSecond; }
    void setAnimates(bool animates);
    void displayIcon();
    bool isEnabled() const { return enabled; }
    void setEnabled(bool enable) { enabled = enable; }
    void setHidden(bool hidden);
    bool isHidden() const;

  private:
    void show(int index);

    QPointer<QLabel> managedImageView;
    int defaultIndex_ = -1;
    QList<QImage> frames;
    int fps_ = 5;
    std::unique_ptr<serialclock::Timer> displayIconTimer;
    int curFrame = 0;
    bool enabled = true;
};
