// The smooth drawing: the squares of a smooth frame (a point sprite where it can be),
// each filled by its program or texture, in the order the frame lays them out.
#include "stage/render/StageRenderer.h"

#include "model/TalvexDoc.h"
#include "stage/render/RenderSupport.h"

void CStageRenderer::DrawSmoothSeeds(const CTalvexDoc& doc, double time)
{
    // Device pixels per scene unit, for masks as sharp as the view, and what it shows.
    GLfloat projection[16];
    GLint viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    CSmoothView view;
    view.pixelsX = projection[0] * viewport[2] / 2.0;
    view.pixelsY = projection[5] * viewport[3] / 2.0;
    view.left = (-1 - projection[12]) / projection[0];
    view.right = (1 - projection[12]) / projection[0];
    view.bottom = (-1 - projection[13]) / projection[5];
    view.top = (1 - projection[13]) / projection[5];
    GLfloat pointSizes[2] = {1, 1};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointSizes);
    view.maxPointSize = pointSizes[1];
    m_smooth.Build(doc, time, view);
    m_nLeftOutSeeds = m_smooth.LeftOutSeeds();

    // An edge pixel must not hide what a later square draws behind it.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    SetTextureSampling(GL_CLAMP_TO_EDGE, GL_LINEAR);
    // Point sprites take texture coordinates 0 to 1 across, as quads do.
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    // Without the programs, smooth vector seeds cannot be drawn.
    const bool bPrograms = m_spriteProgram.Prepare();
    for (const CSquareBatch& batch : m_smooth.Batches()) {
        if (bPrograms || batch.fill == ESquareFill::Picture || batch.fill == ESquareFill::Halo)
            DrawSquareBatch(m_smooth.Arrays(), batch, batch.texture < 0 ? nullptr : &m_smooth.Texture(batch.texture));
    }
    CSeedSpriteProgram::Release();
    RestoreBlend();
    SetTextureSampling(GL_REPEAT, GL_NEAREST);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
}

void CStageRenderer::DrawSquareBatch(const CSquareArrays& arrays, const CSquareBatch& batch,
                                     const CSquareTexture* texture)
{
    SetBlend(batch.blend, true);
    switch (batch.fill) {
    case ESquareFill::Disc:
        m_spriteProgram.UseDisc(batch.stretchX, batch.pixel);
        break;
    case ESquareFill::Ellipse:
        m_spriteProgram.UseEllipse(batch.stretchX, batch.stretchY);
        break;
    case ESquareFill::Mask:
        m_spriteProgram.UseMask();
        break;
    case ESquareFill::Picture:
    case ESquareFill::Halo:
        CSeedSpriteProgram::Release(); // the texture times the colour
        break;
    }
    if (texture) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (texture->bCoverage)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, texture->side, texture->side, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                         texture->texels.data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->side, texture->side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         texture->texels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    glColor4fv(batch.color.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    if (batch.quads > 0) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        if (batch.bVertexColors) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, &arrays.quadColors[batch.firstQuad * 16]);
        }
        glVertexPointer(2, GL_FLOAT, 0, &arrays.quadVertices[batch.firstQuad * 8]);
        glTexCoordPointer(2, GL_FLOAT, 0, &arrays.quadTexCoords[batch.firstQuad * 8]);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(batch.quads * 4));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glColor4fv(batch.color.data()); // a colour array leaves the current colour undefined
    }
    if (batch.points > 0) {
        glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, batch.bPointRowsDown ? GL_UPPER_LEFT : GL_LOWER_LEFT);
        glPointSize(batch.pointSize);
        glEnable(GL_POINT_SPRITE);
        glVertexPointer(2, GL_FLOAT, 0, &arrays.pointVertices[batch.firstPoint * 2]);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(batch.points));
        glDisable(GL_POINT_SPRITE);
        glPointSize(1);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}
