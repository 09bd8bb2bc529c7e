#pragma once

#include "window.h"

class QAction;
class QComboBox;
class QLabel;

// Delete Class: removes a class from the class list, deletes its folder with everything the
// program keeps in it, and closes every window that shows that class.
class DeleteClassWindow : public TvWindow {
    Q_OBJECT
public:
    DeleteClassWindow();
    void loadStep() override;

    QLabel* titleCaption;
    QComboBox* classBox;
    PictureButton* deleteClassButton;

    QAction* exitItem;
    QAction* aboutItem;

    void deleteClass();

private:
    void removeClass(const QString& name);
    // Deletes the class folder's files and the folder; returns "" when nothing of it is left,
    // else a message that tells the teacher what stayed.
    QString removeClassFolder(const QString& name);
    // Closes the windows of the class and takes it off the main window's class list.
    void forgetClass(const QString& name);
};
